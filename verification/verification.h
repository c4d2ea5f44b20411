// The "VERIFIER" tab: menu, clearance chart and the two calculators.
#pragma once

namespace fw {

void verificationMenu();  // hands back the next tab in shell.nextTab

}  // namespace fw

// F2 and Ctrl+C on a screen that shows a result: the registered report, the
// folder pictures go in, the saved files (pictures and text, created new under
// names of the date and time) and the short message that says where they went
// or why they could not be written.
#include "shell/take_away.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/text.h"
#ifndef __EMSCRIPTEN__
#include "platform/png.h"
#endif

namespace fw {

TakeAway takeAway;

#ifndef __EMSCRIPTEN__
// The browser page saves, copies and prints with its own buttons.
namespace {

// The message box along the bottom of the screen, pixels (corners inclusive).
struct MessageBox {
  int x1, y1, x2, y2;
  int textX, textY;
};
constexpr MessageBox messageBox{20, 452, 619, 472, 28, 458};
constexpr int messageMs = 2000;  // how long the message stands
constexpr int scanF2 = scanF1 + 1;
constexpr int maxNameTries = 99;  // fitwright-...-2 up to -99 in one second

std::string withHome(const std::string& path) {
  const std::string& home = takeAway.home;
  if (!home.empty() && home != "/" && path.rfind(home + "/", 0) == 0)
    return "~" + path.substr(home.size());
  return path;
}

// A system error in the words of the screen.
std::string frenchReason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "accès refusé";
    case ENOSPC:
    case EDQUOT:
      return "disque plein";
    case EROFS:
      return "disque en lecture seule";
    case ENOENT:
      return "dossier introuvable";
    case ENOTDIR:
      return "un fichier a le nom d'un dossier";
    default:
      return std::strerror(error);
  }
}

// The message in the box along the bottom for a moment; the screen under it
// comes back as it was. A text too wide loses its start ("...").
void showMessage(const std::string& utf8) {
  const MessageBox& box = messageBox;
  const int keptFont = graphics.font, keptDirection = graphics.direction;
  const int keptSize = graphics.charSize, keptColour = graphics.colour;
  const int keptFill = graphics.fillColour;
  hidePointer();
  const Image under = getImage(box.x1, box.y1, box.x2, box.y2);
  setTextStyle(smallFont, horizontalDir, 4);
  std::string text = toCp437(utf8);
  const int room = box.x2 - box.textX - 6;
  while (textWidth(text) > room && text.size() > 4) text = "..." + text.substr(4);
  setFillStyle(1, lightGrey);
  bar(box.x1, box.y1, box.x2, box.y2);
  setColor(darkGrey);
  rectangle(box.x1, box.y1, box.x2, box.y2);
  outTextXY(box.textX, box.textY, text);
  takeAway.lastMessage = text;
  delayMs(messageMs);
  putImage(box.x1, box.y1, under);
  showPointer();
  setTextStyle(keptFont, keptDirection, keptSize);
  setColor(keptColour);
  setFillStyle(1, keptFill);
}

// Creates a new file (never one that exists, nor through a link); false with
// errno set when it cannot.
bool createNew(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

RgbImage scaled(const RgbImage& image, int factor) {
  RgbImage out;
  out.width = image.width * factor;
  out.height = image.height * factor;
  out.rgb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const std::size_t from =
          (static_cast<std::size_t>(y / factor) * static_cast<std::size_t>(image.width) +
           static_cast<std::size_t>(x / factor)) *
          3;
      const std::size_t to = (static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                              static_cast<std::size_t>(x)) *
                             3;
      for (int c = 0; c < 3; ++c) out.rgb[to + c] = image.rgb[from + c];
    }
  }
  return out;
}

// "fitwright-2027-01-15-103000": today's date and the program's time of day
// (a headless run's virtual clock).
std::string baseName() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const TimeOfDay time = getTime();
  char name[64];
  std::snprintf(name, sizeof name, "fitwright-%04d-%02d-%02d-%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, time.hour, time.minute, time.second);
  return name;
}

void saveAndSay(const std::string& text) {
  if (takeAway.saveFolder.empty()) {
    showMessage("Enregistrement impossible : pas de dossier personnel (réglez save-dir)");
    return;
  }
  const Result<std::string> saved = saveScreen(takeAway.saveFolder, text, backend().pictureScale());
  if (!saved) {
    showMessage("Enregistrement impossible : " + saved.error());
    return;
  }
  takeAway.lastSaved = *saved;
  showMessage("Enregistré : " + withHome(*saved));
}

void copyAndSay(const std::string& text) {
  const Result<> copied = backend().copyText(text);
  if (!copied) {
    showMessage("Copie impossible : " + copied.error());
    return;
  }
  showMessage("Valeurs copiées dans le presse-papiers");
}

}  // namespace
#endif

void setReport(ReportBuilder builder) {
  takeAway.report = std::move(builder);
}

void clearReport() {
  takeAway.report = nullptr;
}

ReportTexts currentReport() {
  if (!takeAway.report) return {};
  return takeAway.report();
}

bool takeAwayKey(int key) {
#ifdef __EMSCRIPTEN__
  // The page's own buttons save, copy and print.
  (void)key;
  return false;
#else
  const bool copy = key == ctrlCKey;
  const bool save =
      key == extendedKey && !keyboard.queue.empty() && keyboard.queue.front() == scanF2;
  if (!copy && !save) return false;
  const ReportTexts texts = currentReport();
  if (texts.full.empty()) return false;
  if (save) {
    keyboard.queue.pop_front();
    saveAndSay(texts.full);
  } else {
    copyAndSay(texts.full);
  }
  return true;
#endif
}

#ifndef __EMSCRIPTEN__
std::string defaultSaveFolder(const char* home, const char* xdgConfigHome,
                              const char* xdgPicturesDir) {
  const std::string homeDir = home != nullptr ? home : "";
  if (xdgPicturesDir != nullptr && xdgPicturesDir[0] == '/')
    return std::string(xdgPicturesDir) + "/fitwright";
  if (homeDir.empty() || homeDir.front() != '/') return {};
  // The user-dirs.dirs line: XDG_PICTURES_DIR="$HOME/Images" or an absolute path.
  const std::string config = xdgConfigHome != nullptr && xdgConfigHome[0] == '/'
                                 ? std::string(xdgConfigHome)
                                 : homeDir + "/.config";
  std::ifstream dirs(config + "/user-dirs.dirs");
  std::string line;
  std::string pictures;
  constexpr std::string_view key = "XDG_PICTURES_DIR=\"";
  while (std::getline(dirs, line)) {
    if (line.rfind(key, 0) != 0) continue;
    const std::size_t end = line.find('"', key.size());
    if (end == std::string::npos) continue;
    std::string value = line.substr(key.size(), end - key.size());
    if (value.rfind("$HOME", 0) == 0) {
      value = homeDir + value.substr(5);
    } else if (value.empty() || value.front() != '/') {
      continue;
    }
    pictures = value;
  }
  if (pictures.empty()) pictures = homeDir + "/Pictures";
  while (pictures.size() > 1 && pictures.back() == '/') pictures.pop_back();
  return pictures + "/fitwright";
}

Result<std::string> saveScreen(const std::string& folder, const std::string& text, int scale) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return failure(withHome(folder) + " : " + frenchReason(error.value()));
  if (!fs::is_directory(folder, error))
    return failure(withHome(folder) + " : " + frenchReason(ENOTDIR));

  // The picture as the user sees it, without the pointer.
  hidePointer();
  const RgbImage picture = surfaceToRgb();
  showPointer();

  const std::string base = folder + "/" + baseName();
  std::string stem;
  for (int n = 1; n <= maxNameTries && stem.empty(); ++n) {
    const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    if (createNew(candidate + ".png")) {
      stem = candidate;
    } else if (errno != EEXIST) {
      return failure(withHome(folder) + " : " + frenchReason(errno));
    }
  }
  if (stem.empty()) return failure("trop d'images dans la même seconde");
  // A failure takes back the files of this save: no half-written picture stays.
  std::vector<std::string> made = {stem + ".png"};
  const auto fail = [&made](std::string reason) -> Result<std::string> {
    std::error_code ignored;
    for (const std::string& path : made) fs::remove(path, ignored);
    return failure(std::move(reason));
  };
  if (const Result<> written = writeRgbPng(stem + ".png", picture); !written)
    return fail(written.error());
  if (scale > 1) {
    const std::string large = stem + "-x" + std::to_string(scale) + ".png";
    if (!createNew(large)) return fail(withHome(large) + " : " + frenchReason(errno));
    made.push_back(large);
    if (const Result<> written = writeRgbPng(large, scaled(picture, scale)); !written)
      return fail(written.error());
  }
  const std::string textPath = stem + ".txt";
  if (!createNew(textPath)) return fail(withHome(textPath) + " : " + frenchReason(errno));
  made.push_back(textPath);
  std::ofstream out(textPath, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) return fail(withHome(textPath) + " : écriture impossible");
  return stem + ".png";
}
#endif

}  // namespace fw

// The data folder: seeding it with the shipped tables, the stamp of the
// shipped set it was seeded from, updating unchanged tables to a newer shipped
// set, resetting them, and the lock that keeps two programs from replacing
// files under each other.
#pragma once

#include <optional>
#include <string>

namespace fw::app {

inline constexpr int usageStatus = 64;       // a wrong command line
inline constexpr int noInputStatus = 66;     // the data folder cannot be entered
inline constexpr int cantCreateStatus = 73;  // the data folder cannot be created or seeded
inline constexpr int inUseStatus = 75;       // the folder is in use by another program

// The stamp beside the data files, lock file of the folder.
inline constexpr const char* stampFileName = ".fitwright-shipped";
inline constexpr const char* lockFileName = ".fitwright.lock";

// What a user is told when the installation lacks its shipped tables (the
// French for the user, the English after it on the standard error): no
// command of theirs can bring them back.
inline constexpr const char* incompleteInstallationFrench =
    "installation incomplète : réinstallez le paquet fitwright ou demandez à l'administrateur";
inline constexpr const char* incompleteInstallationEnglish =
    "the installation is incomplete (its shipped tables are missing): reinstall the fitwright "
    "package or ask the administrator";
// Prints both on the standard error, with what could not be done.
void reportIncompleteInstallation(const std::string& what);

// The shipped database: the override for tests (FITWRIGHT_DATA_SOURCE), the
// copy installed beside the program (../share/fitwright), the configured
// installation folder.
std::optional<std::string> shippedDatabase();

// Prepares DIR and enters it: creates and seeds it when it holds neither
// data file, updates tables never changed since seeding to a newer shipped
// set, and says once when changed tables are kept although a newer set
// exists (tablesNotice, for the about box). Holds a shared lock on the folder for the rest of the
// run. Ends the program with a message on failure (noInputStatus, cantCreateStatus).
void enterDataDir(const std::string& dir);

// Puts the shipped tables back in DIR after copying the current ones into a
// dated backup folder beside them; prints what it did. Returns the exit
// status: 0, cantCreateStatus or inUseStatus.
int resetTables(const std::string& dir);

}  // namespace fw::app

// The deviations of a fit at its size for the complete shrink-fit check, read
// through the database's own evaluation, with the database's selection left
// as it was.
#include <string>

#include "platform/text.h"
#include "tolerances/database.h"
#include "tolerances/records.h"
#include "verification/press_fit.h"

namespace fw {

namespace {

constexpr double largestSizeMm = 500;  // the tables' last size range ends here
constexpr std::size_t longestName = 6;

// Puts back the database's selection, tables and fit values on leaving.
class SelectionKeeper {
 public:
  SelectionKeeper()
      : bore_(db.selectedBore),
        shaft_(db.selectedShaft),
        size_(db.nominalSize),
        boreTable_(db.boreTable),
        shaftTable_(db.shaftTable),
        range_(db.sizeRange),
        found_(db.foundIndexPosition),
        fit_(db.fit) {}
  ~SelectionKeeper() {
    db.selectedBore = bore_;
    db.selectedShaft = shaft_;
    db.nominalSize = size_;
    db.boreTable = boreTable_;
    db.shaftTable = shaftTable_;
    db.sizeRange = range_;
    db.foundIndexPosition = found_;
    db.fit = fit_;
  }
  SelectionKeeper(const SelectionKeeper&) = delete;
  SelectionKeeper& operator=(const SelectionKeeper&) = delete;

 private:
  std::string bore_, shaft_;
  double size_;
  DeviationTable boreTable_, shaftTable_;
  std::int16_t range_, found_;
  FitValues fit_;
};

// Whether `name` is a position of that kind in the index.
bool knownPosition(const std::string& name, PositionKind kind) {
  return name.size() <= longestName && kindOf(name) == kind && findPosition(name) >= 0;
}

}  // namespace

Result<FitDeviations> fitDeviationsAt(const std::string& bore, const std::string& shaft,
                                      double sizeMm) {
  if (!(sizeMm > 0 && sizeMm <= largestSizeMm))
    return failure("diamètre d hors des tables : " + reasonNumber(sizeMm, 3) +
                   " mm (de plus de 0 à 500 mm)");
  const SelectionKeeper keeper;
  // One read pass: no other program's store lands between the checks and the reads.
  const DatabaseReadPass pass;
  if (!knownPosition(bore, PositionKind::bore))
    return failure("alésage inconnu des tables : " + fromCp437(bore));
  if (!knownPosition(shaft, PositionKind::shaft))
    return failure("arbre inconnu des tables : " + fromCp437(shaft));
  db.selectedBore = bore;
  db.selectedShaft = shaft;
  db.nominalSize = sizeMm;
  loadSelectedDeviations();
  computeFitValues();
  return FitDeviations{db.fit.boreUpper, db.fit.boreLower, db.fit.shaftUpper, db.fit.shaftLower};
}

}  // namespace fw

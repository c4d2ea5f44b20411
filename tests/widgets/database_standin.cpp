// The database's shared state for builds without the database library.
#include "tolerances/database.h"

namespace fw {
ToleranceState db;
}

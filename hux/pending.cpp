// hux: the group's forms and their application, not built yet: the group's
// forms are left at once, as with Esc.
#include "hux.h"

void ExtractConfig() {}
int PortForm(std::array<PortEntry, MAXPORTS> &) { return HuxEsc; }
int PrinterForm(std::array<PortEntry, MAXPORTS> &) { return HuxEsc; }
int ApplyChanges(std::array<PortEntry, MAXPORTS> &) { return 'n'; }
void WriteRcScript() {}

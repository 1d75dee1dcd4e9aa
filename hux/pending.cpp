// hux: the parts not built yet: the printer form is left at once, as with
// Esc; confirmed changes are not applied.
#include "huxports.h"

int PrinterForm(std::array<PortEntry, MAXPORTS> &) { return HuxEsc; }
void ApplyPorts(std::array<PortEntry, MAXPORTS> &) {}
void WriteRcScript() {}

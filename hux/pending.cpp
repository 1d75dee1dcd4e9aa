// hux: the parts not built yet: confirmed changes are not applied.
#include "huxports.h"

void ApplyPorts(std::array<PortEntry, MAXPORTS> &) {}
void WriteRcScript() {}

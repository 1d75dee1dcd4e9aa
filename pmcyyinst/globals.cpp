// The program's name, options and counts, read by its units.
#include "pmcyyinst.h"

int BoardCount = 0;
std::string ProgName = "pmcyyinst";
bool OptP = false, OptM = false, OptR = false, OptA = false, OptBigA = false, OptI = false, OptC = false,
     OptD = false, OptBigD = false;
bool LvisWanted = false;
int LvisCount = 0;

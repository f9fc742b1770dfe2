#include "mirvo2/mirvo2share.h"

// Placeholder closing texts until the disk's own are written.
const std::string credits = std::string(30, ' ') + "Mirvo ][ 2002";
const std::string greets = std::string(30, ' ') + "Pozdrowienia";

// Mirvo ][: a music disk.
#include "platform/sdlapp.h"

int main(int argc, char** argv) { return runmirvo2(argc, argv); }

// Mirvo ][: a music disk.
#include "platform/sdlapp.h"

int main(int argc, char** argv) { return mirvo::rundisk(argc, argv); }

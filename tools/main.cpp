#include "analyse.h"

int main(int argc, char** argv) { return analysemain(argc, argv); }

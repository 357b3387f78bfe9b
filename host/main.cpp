// The nivora executable.
#include "host/setup.hpp"

int main(int argc, char** argv) { host::run(argc, argv, host::BuildIdentity::release); }

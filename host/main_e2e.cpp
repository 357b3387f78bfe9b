// The end-to-end build of nivora: the same program, open to WebDriver.
#include "host/setup.hpp"

int main(int argc, char** argv) { host::run(argc, argv, host::BuildIdentity::e2e); }

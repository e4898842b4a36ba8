// kdwcfg: the vendor set-up tool that writes, dumps and checks KDWIZARD.CFG.
#include <iostream>
#include <string>
#include <vector>

#include "kdwcfg_commands.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return kdw::kdwcfg::RunKdwcfg(args, std::cout, std::cerr);
}

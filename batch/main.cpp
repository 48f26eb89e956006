#include "commands.h"
#include "toolkit/paths.h"
#include "toolkit/programfolder.h"

#include <iostream>

namespace {

void printUsage(std::ostream& out) {
    out << "Usage: ombatch <command> [options]\n"
           "\n"
           "Commands:\n"
           "  convert   turn character blocks of a source image into sheet files\n"
           "  extract   copy the bitmap out of DTX files into BMP files\n"
           "  check     tell which sheet files are not sound, and why\n"
           "  anime     write cells of a sheet as an animated GIF\n"
           "\n"
           "'ombatch <command> --help' describes a command's options.\n"
           "\n"
        << batch::ConvertUsage << "\n"
        << batch::ExtractUsage << "\n"
        << batch::CheckUsage << "\n"
        << batch::AnimeUsage;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Whatever a command is told to write, it is never the template the programs read.
    toolkit::protectTemplate(toolkit::programFolder());
    // Started in scripts once per file, so nothing here starts Qt: only convert loads it, with its
    // picture decoder, when it has a picture to decode.
    if (args.empty()) {
        printUsage(std::cerr);
        return 2;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        printUsage(std::cout);
        return 0;
    }
    if (command == "convert")
        return batch::runConvert(args, std::cout, std::cerr);
    if (command == "extract")
        return batch::runExtract(args, std::cout, std::cerr);
    if (command == "check")
        return batch::runCheck(args, std::cout, std::cerr);
    if (command == "anime")
        return batch::runAnime(args, std::cout, std::cerr);
    std::cerr << "ombatch: unknown command '" << command << "'\n\n";
    printUsage(std::cerr);
    return 2;
}

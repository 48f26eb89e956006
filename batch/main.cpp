#include "commands.h"
#include "toolkit/paths.h"
#include "toolkit/program.h"

#include <QCoreApplication>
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
    // check and anime read only sheet files, and a check over a folder of thousands should not
    // wait for Qt to start.
    if (!args.empty() && args.front() == "check")
        return batch::runCheck({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (!args.empty() && args.front() == "anime")
        return batch::runAnime({args.begin() + 1, args.end()}, std::cout, std::cerr);
    // The image reader's format plugins and the program folder need an application object.
    QCoreApplication app(argc, argv);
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
    std::cerr << "ombatch: unknown command '" << command << "'\n\n";
    printUsage(std::cerr);
    return 2;
}

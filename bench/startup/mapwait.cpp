// Starts a program and reports, in one line, how long it took until its first window was
// mapped on the X display and until that window's contents were first painted, with the memory
// and CPU time it had used:
//   <ms to map> <ms to painted> <peak resident kB at map> <peak resident kB> <CPU ms>
// The last two are taken when the program is stopped (SIGKILL), as soon as it has painted.
//
// "Painted" is the first drawing after the map that covers at least nine tenths of the client
// window (the window manager's frame and its decorations do not count): with Qt that is the
// first flush of the whole window. It is seen through the X Damage extension on the root window.
// Exit status 1 when the program ended or failed before that, 2 for wrong usage.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Size {
    int width = 0;
    int height = 0;
};

// The largest window inside the frame that is smaller than it: the program's own window.
Size clientSize(xcb_connection_t* x, xcb_window_t frame) {
    Size frameSize;
    if (auto* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, frame), nullptr)) {
        frameSize = {g->width, g->height};
        free(g);
    }
    Size best = frameSize; // a frameless window is its own client
    long bestArea = -1;
    std::vector<xcb_window_t> todo{frame};
    while (!todo.empty()) {
        const xcb_window_t w = todo.back();
        todo.pop_back();
        auto* tree = xcb_query_tree_reply(x, xcb_query_tree(x, w), nullptr);
        if (tree == nullptr)
            continue;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            todo.push_back(children[i]);
            auto* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, children[i]), nullptr);
            if (g == nullptr)
                continue;
            const long area = long{g->width} * g->height;
            if (g->width <= frameSize.width && g->height <= frameSize.height &&
                (g->width < frameSize.width || g->height < frameSize.height) && area > bestArea) {
                bestArea = area;
                best = {g->width, g->height};
            }
            free(g);
        }
        free(tree);
    }
    return best;
}

long peakResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

struct Damage {
    double at;
    int width;
    int height;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mapwait PROGRAM [ARG...]\n");
        return 2;
    }
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "mapwait: cannot open the display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_query_extension_reply_t* damageExtension = xcb_get_extension_data(x, &xcb_damage_id);
    if (damageExtension == nullptr || !damageExtension->present) {
        std::fprintf(stderr, "mapwait: the display has no Damage extension\n");
        return 2;
    }
    free(xcb_damage_query_version_reply(x, xcb_damage_query_version(x, 1, 1), nullptr));
    const xcb_damage_damage_t damage = xcb_generate_id(x);
    xcb_damage_create(x, damage, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr)); // round trip
    // Damage from before the start (the last program's window going) is not this program's.
    while (xcb_generic_event_t* event = xcb_poll_for_event(x))
        free(event);

    const auto start = std::chrono::steady_clock::now();
    const auto now = [start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    pollfd watch{xcb_get_file_descriptor(x), POLLIN, 0};
    double mapped = -1;
    double painted = -1;
    long peakAtMap = -1;
    Size client;
    std::vector<Damage> sinceMap;
    while (painted < 0) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "mapwait: %s ended before painting a window\n", argv[1]);
            return 1;
        }
        if (mapped >= 0 && now() - mapped > 20000) {
            std::fprintf(stderr, "mapwait: %s mapped a window but never painted it\n", argv[1]);
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return 1;
        }
        poll(&watch, 1, 20);
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY && mapped < 0) {
                auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (!map->override_redirect) {
                    mapped = now();
                    peakAtMap = peakResidentKb(child);
                    client = clientSize(x, map->window);
                }
            } else if (type == damageExtension->first_event + XCB_DAMAGE_NOTIFY && mapped >= 0) {
                auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                sinceMap.push_back({now(), notify->area.width, notify->area.height});
            }
            free(event);
        }
        if (xcb_connection_has_error(x))
            return 2;
        for (const Damage& d : sinceMap)
            if (painted < 0 && client.width > 0 && d.width <= client.width &&
                d.height <= client.height &&
                10L * d.width * d.height >= 9L * client.width * client.height)
                painted = d.at;
        sinceMap.clear();
    }
    kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    std::printf("%.1f %.1f %ld %ld %.1f\n", mapped, painted, peakAtMap, usage.ru_maxrss, cpu);
    xcb_disconnect(x);
    return 0;
}

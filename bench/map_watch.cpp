// map_watch PROGRAM [ARGS...]: starts PROGRAM and prints the milliseconds from the spawn to the
// first map of a top-level window of at least 100 x 100 pixels, as the X server reports it
// (SubstructureNotify on the root window, no polling), then ends the program.
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kMinSide = 100;
constexpr auto kTimeout = std::chrono::seconds(30);

struct Size {
    int width = 0;
    int height = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: map_watch PROGRAM [ARGS...]\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "map_watch: cannot open the display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so the subscription is in place before the program starts.
    std::free(xcb_request_check(connection, xcb_change_window_attributes_checked(
                                                connection, root, XCB_CW_EVENT_MASK, &mask)));

    const auto spawn = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror("map_watch: exec");
        _exit(127);
    }

    // Sizes of the top-level windows as they are created and configured.
    std::map<xcb_window_t, Size> sizes;
    int status = 1;
    while (std::chrono::steady_clock::now() - spawn < kTimeout) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(
            xcb_wait_for_event(connection), &std::free);
        if (!event) break;
        const auto now = std::chrono::steady_clock::now();
        switch (event->response_type & 0x7F) {
        case XCB_CREATE_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_create_notify_event_t*>(event.get());
            sizes[e->window] = {e->width, e->height};
            continue;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event.get());
            sizes[e->window] = {e->width, e->height};
            continue;
        }
        case XCB_MAP_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            const Size size = sizes[e->window];
            if (e->override_redirect || size.width < kMinSide || size.height < kMinSide) continue;
            std::printf("%.2f\n", std::chrono::duration<double, std::milli>(now - spawn).count());
            status = 0;
            break;
        }
        default:
            continue;
        }
        break;
    }
    if (status != 0) std::fprintf(stderr, "map_watch: no window was mapped\n");
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(connection);
    return status;
}

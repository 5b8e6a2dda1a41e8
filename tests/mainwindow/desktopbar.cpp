// A desktop bar along the top of the screen of the X server in DISPLAY, as
// a desktop's panel is: a dock window that reserves its strip of the
// screen, which the window manager then keeps out of the free area it
// tells its clients (_NET_WORKAREA).
//
//     vt_test_desktopbar HEIGHT
//
// It shows the bar and says "shown" (a window manager started after that
// finds it on the screen: one that starts at the same time may miss a
// window that appears while it sets itself up), waits until a window
// manager's free area leaves the strip out, and then writes the free area
// to its output as "ready X Y WIDTH HEIGHT". It stays until its input
// closes. It fails (status 2, the reason on its error output) where there
// is no X server, and on its input closing before it is ready.

#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Deleter
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, Deleter>;

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of property on window; empty where it is not set.
std::vector<std::uint32_t> cardinals(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    const Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 64), nullptr));
    if (!r || r->format != 32)
        return {};
    const auto *v = static_cast<const std::uint32_t *>(xcb_get_property_value(r.get()));
    return std::vector<std::uint32_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
}

void setCardinals(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                  const std::vector<std::uint32_t> &values)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, 32, std::uint32_t(values.size()),
                        values.data());
}

int fail(const std::string &why)
{
    std::fprintf(stderr, "%s\n", why.c_str());
    return 2;
}

// Waits for the next event of c, or for stdin to close (false).
bool nextEvent(xcb_connection_t *c)
{
    for (;;) {
        if (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            std::free(e);
            return true;
        }
        if (xcb_connection_has_error(c))
            return false;
        pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            return false;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char byte;
            if (read(STDIN_FILENO, &byte, 1) <= 0)
                return false;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    const int height = argc > 1 ? std::atoi(argv[1]) : 40;
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (!c || xcb_connection_has_error(c))
        return fail("no X server to connect to");
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    const xcb_screen_t *screen = it.data;
    const xcb_window_t root = screen->root;
    const std::uint32_t width = screen->width_in_pixels;

    // Told of every change of the root's properties from here on, so no
    // change between a look and the wait is missed.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootEvents);
    xcb_flush(c);

    const xcb_window_t bar = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->white_pixel};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, bar, root, 0, 0, std::uint16_t(width), std::uint16_t(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    setCardinals(c, bar, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, {atom(c, "_NET_WM_WINDOW_TYPE_DOCK")});
    // left, right, top, bottom; then each strip's extent along its edge.
    setCardinals(c, bar, atom(c, "_NET_WM_STRUT"), XCB_ATOM_CARDINAL, {0, 0, std::uint32_t(height), 0});
    setCardinals(c, bar, atom(c, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL,
                 {0, 0, std::uint32_t(height), 0, 0, 0, 0, 0, 0, width - 1, 0, 0});
    xcb_map_window(c, bar);
    // Shown, once the server has done what was asked (the answer to a
    // request comes after it): a window manager that starts from now on
    // takes the bar over with the windows already on the screen.
    cardinals(c, bar, atom(c, "_NET_WM_STRUT"), XCB_ATOM_CARDINAL);
    std::printf("shown\n");
    std::fflush(stdout);

    const xcb_atom_t workArea = atom(c, "_NET_WORKAREA");
    std::vector<std::uint32_t> area;
    for (;;) {
        area = cardinals(c, root, workArea, XCB_ATOM_CARDINAL);
        if (area.size() >= 4 && area[1] == std::uint32_t(height) && area[3] + area[1] == screen->height_in_pixels)
            break;
        if (!nextEvent(c))
            return fail("no window manager took the bar's strip off the free area");
    }
    std::printf("ready %u %u %u %u\n", area[0], area[1], area[2], area[3]);
    std::fflush(stdout);
    while (nextEvent(c)) {
    }
    xcb_disconnect(c);
    return 0;
}

// Drops file addresses on a window as a file manager does, over the X drag-and-drop protocol
// (XDND version 5), for the end-to-end runs.
//
// Usage: xdnd-drop WINDOW X Y URI...
//   WINDOW  the id of the window that takes drops (as xdotool prints it)
//   X Y     the point of the drop inside that window
// Status: 0 when the window took the drop, 1 when it turned it away, 2 when the exchange failed.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>

namespace {

// Plays the source side of one drag: main checks that the target takes drops, makes a window that
// owns the drag's selection, announces the drag, and then answers the target's events until the
// exchange ends. The three helpers share this connection, so main has to open it before calling
// them. The file addresses never travel in the messages; the target fetches them through a
// selection request, served by the same loop that waits for its verdict.
xcb_connection_t* connection = nullptr;

// Waits for the server's reply on each call. The 0 asks for the atom to be created if nobody has
// used the name yet; a failed request yields XCB_ATOM_NONE.
xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

// With an empty event mask the server delivers the event to the client that created the target
// window. The flush matters because xcb buffers requests and nextEvent only polls, so an unflushed
// message could sit unsent while main waits for its answer.
void sendMessage(xcb_window_t target, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1,
                 std::uint32_t d2, std::uint32_t d3, std::uint32_t d4) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = target;
    message.type = type;
    message.data.data32[0] = d0;
    message.data.data32[1] = d1;
    message.data.data32[2] = d2;
    message.data.data32[3] = d3;
    message.data.data32[4] = d4;
    xcb_send_event(connection, 0, target, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

// The next event, or null once `seconds` have passed without one.
xcb_generic_event_t* nextEvent(double seconds) {
    // The deadline belongs to this call, so a caller's loop starts a new wait after each event it
    // receives.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(connection))
            return event;
        // A broken connection delivers nothing more, so this ends the wait early.
        if (xcb_connection_has_error(connection))
            return nullptr;
        // Sleeps at most 50 ms at a time, so the deadline is overrun by little.
        pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&descriptor, 1, 50);
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: xdnd-drop WINDOW X Y URI...\n");
        return 2;
    }
    // Base 0 accepts both decimal and 0x-prefixed ids.
    const auto target = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const auto x = static_cast<std::int16_t>(std::atoi(argv[2]));
    const auto y = static_cast<std::int16_t>(std::atoi(argv[3]));
    // Every address ends in CR LF, the last one too, as text/uri-list wants.
    std::string uris;
    for (int i = 4; i < argc; ++i)
        uris += std::string(argv[i]) + "\r\n";

    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "xdnd-drop: no X display\n");
        return 2;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t aware = atom("XdndAware"), enter = atom("XdndEnter"),
                     position = atom("XdndPosition"), status = atom("XdndStatus"),
                     drop = atom("XdndDrop"), finished = atom("XdndFinished"),
                     leave = atom("XdndLeave"), selection = atom("XdndSelection"),
                     copy = atom("XdndActionCopy"), uriList = atom("text/uri-list"),
                     stamp = atom("XDND_DROP_TIMESTAMP");

    // One 32-bit unit is enough, since only the property's presence is tested. A property of a
    // type other than ATOM comes back with no value, and a bad window id with no reply; both count
    // as taking no drops.
    xcb_get_property_reply_t* awareness = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, target, aware, XCB_ATOM_ATOM, 0, 1), nullptr);
    const bool takesDrops = awareness != nullptr && xcb_get_property_value_length(awareness) > 0;
    std::free(awareness);
    if (!takesDrops) {
        std::fprintf(stderr, "xdnd-drop: window 0x%x takes no drops\n", target);
        return 2;
    }

    // The source: a window of our own that owns the drag's selection.
    const xcb_window_t source = xcb_generate_id(connection);
    // Without this mask the property change below would produce no event to read the time from.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, source, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    // A server time for the selection, from a property change of our own.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, source, stamp, XCB_ATOM_STRING, 8, 0,
                        "");
    xcb_flush(connection);
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    while (xcb_generic_event_t* event = nextEvent(5)) {
        // The top bit marks events made by SendEvent; masking it off leaves the plain type. If no
        // stamp arrives, `time` stays XCB_CURRENT_TIME.
        const bool stamped = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        if (stamped)
            time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        std::free(event);
        if (stamped)
            break;
    }
    // Ownership comes before the first message, because the target may ask for the data as soon as
    // it hears of the drag.
    xcb_set_selection_owner(connection, source, selection, time);

    // XdndPosition carries root window coordinates, while X and Y are relative to the target.
    xcb_translate_coordinates_reply_t* root = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, target, screen->root, x, y), nullptr);
    if (root == nullptr) {
        std::fprintf(stderr, "xdnd-drop: no window 0x%x\n", target);
        return 2;
    }
    // Packs x above y: 300, 200 becomes 0x012C00C8. The 16-bit cast keeps a negative y from
    // spilling its sign into the x half.
    const std::uint32_t at =
        (static_cast<std::uint32_t>(root->dst_x) << 16) | static_cast<std::uint16_t>(root->dst_y);
    std::free(root);

    // The top byte holds the protocol version, 5; the clear lowest bit says that the types offered
    // all fit in the last three words.
    sendMessage(target, enter, source, 5u << 24, uriList, XCB_ATOM_NONE, XCB_ATOM_NONE);
    sendMessage(target, position, source, 0, at, time, copy);

    // Stays 2 if the events stop before a verdict.
    int outcome = 2;
    bool dropped = false;
    while (xcb_generic_event_t* event = nextEvent(20)) {
        const int type = event->response_type & 0x7f;
        if (type == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            // Only the first status counts, so a repeated one cannot send a second drop.
            if (message->type == status && !dropped) {
                dropped = true;
                // Bit 0 is the target's consent. On refusal the drag is called off with a leave,
                // and no finished message is awaited.
                if ((message->data.data32[1] & 1) == 0) {
                    sendMessage(target, leave, source, 0, 0, 0, 0);
                    outcome = 1;
                    std::free(event);
                    break;
                }
                sendMessage(target, drop, source, 0, time, 0, 0);
            } else if (message->type == finished) {
                outcome = (message->data.data32[1] & 1) != 0 ? 0 : 1;
                std::free(event);
                break;
            }
        } else if (type == XCB_SELECTION_REQUEST) {
            const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            xcb_selection_notify_event_t answer{};
            answer.response_type = XCB_SELECTION_NOTIFY;
            answer.time = request->time;
            answer.requestor = request->requestor;
            answer.selection = request->selection;
            answer.target = request->target;
            // None tells the requestor that the conversion was refused, which is the answer for
            // any type but the address list.
            answer.property = XCB_ATOM_NONE;
            if (request->target == uriList) {
                // Older requestors may name no property; by convention the target atom then serves
                // as its name.
                const xcb_atom_t property =
                    request->property != XCB_ATOM_NONE ? request->property : request->target;
                // The data must be in place before the notify goes out, since the requestor reads
                // it on that signal.
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                    uriList, 8, static_cast<std::uint32_t>(uris.size()),
                                    uris.data());
                answer.property = property;
            }
            xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&answer));
            xcb_flush(connection);
        }
        std::free(event);
    }
    if (outcome == 2)
        std::fprintf(stderr, "xdnd-drop: the window did not finish the drop\n");
    // Closing the connection destroys the source window and gives up the selection, so it waits
    // until the exchange is over.
    xcb_disconnect(connection);
    return outcome;
}

// A window manager for the desktop tests that frames one window in the two
// steps a real manager takes, each when the test says: first the frame is
// made and sized around the window's place and the window reparented into it
// at the frame's corner (not yet moved to its place inside), then the window
// is moved in and both are mapped. Between the steps the window can measure
// a frame that is half built. The manager sets no _NET_FRAME_EXTENTS, so the
// window measures its frame from the window tree, as it does under openbox
// before openbox sets them. Positions the window asks for are its own
// (static gravity, as the program asks): the frame goes around them.
//
// Runs on the display of DISPLAY where no other manager runs (zvx11.sh --wm none).
#pragma once

#include <xcb/xcb.h>

#include <QMargins>
#include <QRect>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace zvtest {

class StepWm {
public:
    // The frame's borders and title bar around the window.
    static QMargins Frame() { return {1, 20, 1, 5}; }

    StepWm() : m_conn(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_conn) == 0)
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
    }
    ~StepWm() { xcb_disconnect(m_conn); }
    StepWm(const StepWm&) = delete;
    StepWm& operator=(const StepWm&) = delete;

    // True once it manages the screen's windows: false where another manager runs.
    bool Manage()
    {
        if (m_root == 0)
            return false;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t* error =
            xcb_request_check(m_conn, xcb_change_window_attributes_checked(m_conn, m_root, XCB_CW_EVENT_MASK, &mask));
        std::free(error);
        return error == nullptr;
    }

    // The window that is framed in steps; any other is mapped as it asks.
    void Hold(uint32_t window) { m_client = window; }
    bool MapRequested() const { return m_mapRequested; }

    // Handles what the X server passed on: configure and map requests.
    void Serve()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_conn)) {
            switch (event->response_type & 0x7f) {
            case XCB_MAP_REQUEST: {
                const auto* map = reinterpret_cast<xcb_map_request_event_t*>(event);
                if (map->window == m_client)
                    m_mapRequested = true;
                else
                    xcb_map_window(m_conn, map->window);
                break;
            }
            case XCB_CONFIGURE_REQUEST:
                Configure(*reinterpret_cast<xcb_configure_request_event_t*>(event));
                break;
            default:
                break;
            }
            std::free(event);
        }
        xcb_flush(m_conn);
    }

    // Step one: the frame made around the window's place and sized, the
    // window reparented into it at its corner; the window is told its place.
    void Reparent()
    {
        m_place = Geometry(m_client);
        m_frame = xcb_generate_id(m_conn);
        const QRect outer = m_place.marginsAdded(Frame());
        const uint32_t values[] = {0x808080, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, m_frame, m_root, static_cast<int16_t>(outer.x()),
                          static_cast<int16_t>(outer.y()), static_cast<uint16_t>(outer.width()),
                          static_cast<uint16_t>(outer.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_change_save_set(m_conn, XCB_SET_MODE_INSERT, m_client);
        xcb_reparent_window(m_conn, m_client, m_frame, 0, 0);
        TellPlace();
        xcb_flush(m_conn);
    }

    // Step two: the window moved to its place inside the frame, both mapped.
    void Show()
    {
        const uint32_t at[] = {static_cast<uint32_t>(Frame().left()), static_cast<uint32_t>(Frame().top())};
        xcb_configure_window(m_conn, m_client, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
        xcb_map_window(m_conn, m_client);
        xcb_map_window(m_conn, m_frame);
        TellPlace();
        xcb_flush(m_conn);
    }

    // The frame on the screen as the X server has it: what the user sees.
    QRect FrameOnScreen() { return m_frame ? Geometry(m_frame) : QRect(); }

private:
    QRect Geometry(uint32_t window)
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
            xcb_get_geometry_reply(m_conn, xcb_get_geometry(m_conn, window), nullptr), &std::free);
        return g ? QRect(g->x, g->y, g->width, g->height) : QRect();
    }

    // A configure request: a window not framed is configured as it asks; the
    // framed one gets the place it asks for, its frame around it.
    void Configure(const xcb_configure_request_event_t& request)
    {
        if (request.window != m_client || m_frame == 0) {
            uint32_t values[7];
            int n = 0;
            const uint16_t mask = request.value_mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                                        XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT);
            if (mask & XCB_CONFIG_WINDOW_X)
                values[n++] = static_cast<uint32_t>(request.x);
            if (mask & XCB_CONFIG_WINDOW_Y)
                values[n++] = static_cast<uint32_t>(request.y);
            if (mask & XCB_CONFIG_WINDOW_WIDTH)
                values[n++] = request.width;
            if (mask & XCB_CONFIG_WINDOW_HEIGHT)
                values[n++] = request.height;
            xcb_configure_window(m_conn, request.window, mask, values);
            return;
        }
        if (request.value_mask & XCB_CONFIG_WINDOW_X)
            m_place.moveLeft(request.x);
        if (request.value_mask & XCB_CONFIG_WINDOW_Y)
            m_place.moveTop(request.y);
        if (request.value_mask & XCB_CONFIG_WINDOW_WIDTH)
            m_place.setWidth(request.width);
        if (request.value_mask & XCB_CONFIG_WINDOW_HEIGHT)
            m_place.setHeight(request.height);
        const QRect outer = m_place.marginsAdded(Frame());
        const uint32_t frame[] = {static_cast<uint32_t>(outer.x()), static_cast<uint32_t>(outer.y()),
                                  static_cast<uint32_t>(outer.width()), static_cast<uint32_t>(outer.height())};
        xcb_configure_window(m_conn, m_frame,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             frame);
        const uint32_t size[] = {static_cast<uint32_t>(m_place.width()), static_cast<uint32_t>(m_place.height())};
        xcb_configure_window(m_conn, m_client, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        TellPlace();
    }

    // The window's place on the screen, told to it as a manager does (a sent
    // configure notification).
    void TellPlace()
    {
        xcb_configure_notify_event_t notify{};
        notify.response_type = XCB_CONFIGURE_NOTIFY;
        notify.event = m_client;
        notify.window = m_client;
        notify.x = static_cast<int16_t>(m_place.x());
        notify.y = static_cast<int16_t>(m_place.y());
        notify.width = static_cast<uint16_t>(m_place.width());
        notify.height = static_cast<uint16_t>(m_place.height());
        xcb_send_event(m_conn, 0, m_client, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&notify));
    }

    xcb_connection_t* m_conn;
    uint32_t m_root = 0;
    uint32_t m_client = 0;
    uint32_t m_frame = 0;
    bool m_mapRequested = false;
    QRect m_place;  // the window's own area on the screen
};

}  // namespace zvtest

#include "LayerShellAnchoring.h"

#include <QGuiApplication>
#include <QWindow>

#include <LayerShellQt/Window>
#include <cstring>
#include <wayland-client.h>

namespace corvane::LayerShellAnchoring {

namespace {

using namespace Qt::Literals::StringLiterals;

template <auto release>
struct Releaser {
    template <typename Resource>
    void operator()(Resource* resource) const {
        release(resource);
    }
};
template <typename Resource, auto release>
using Owned = std::unique_ptr<Resource, Releaser<release>>;

// Whether the compositor offers the layer shell: GNOME's does not, and a surface asked of it there
// would never show. Asked on a queue of its own, so that Qt's own queue never sees the answer.
bool compositorOffersLayerShell(wl_display* display) {
    const Owned<wl_event_queue, wl_event_queue_destroy> queue(wl_display_create_queue(display));
    const Owned<wl_display, wl_proxy_wrapper_destroy> wrapper(
        static_cast<wl_display*>(wl_proxy_create_wrapper(display)));
    if (!queue || !wrapper)
        return false;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper.get()), queue.get());
    const Owned<wl_registry, wl_registry_destroy> registry(wl_display_get_registry(wrapper.get()));
    if (!registry)
        return false;
    bool offered = false;
    static constexpr wl_registry_listener listener{
        .global =
            [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
                if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0)
                    *static_cast<bool*>(data) = true;
            },
        .global_remove = [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry_add_listener(registry.get(), &listener, &offered);
    return wl_display_roundtrip_queue(display, queue.get()) >= 0 && offered;
}

LayerShellQt::Window::Anchors anchorsFor(Qt::Edges edges) {
    LayerShellQt::Window::Anchors anchors;
    anchors.setFlag(LayerShellQt::Window::AnchorTop, edges.testFlag(Qt::TopEdge));
    anchors.setFlag(LayerShellQt::Window::AnchorBottom, edges.testFlag(Qt::BottomEdge));
    anchors.setFlag(LayerShellQt::Window::AnchorLeft, edges.testFlag(Qt::LeftEdge));
    anchors.setFlag(LayerShellQt::Window::AnchorRight, edges.testFlag(Qt::RightEdge));
    return anchors;
}

class LayerShell final : public EdgeAnchoring {
public:
    void hold(QWindow& window, const PopupPlacement::EdgeAnchor& anchor) override {
        LayerShellQt::Window* const surface = LayerShellQt::Window::get(&window);
        surface->setScope(u"kestrin-panel"_s);
        surface->setLayer(LayerShellQt::Window::LayerTop);
        // Clear of the bars, taking none of the screen for itself.
        surface->setExclusiveZone(0);
        // The keyboard while it is open, so that Tab and Escape work at once; clicking elsewhere takes
        // it away, and the panel closes.
        surface->setKeyboardInteractivity(LayerShellQt::Window::KeyboardInteractivityOnDemand);
        surface->setAnchors(anchorsFor(anchor.edges));
        surface->setMargins(anchor.margins);
    }
};

} // namespace

std::unique_ptr<EdgeAnchoring> offered() {
    const auto* wayland =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>() : nullptr;
    if (!wayland || !wayland->display() || !compositorOffersLayerShell(wayland->display()))
        return nullptr;
    return std::make_unique<LayerShell>();
}

} // namespace corvane::LayerShellAnchoring

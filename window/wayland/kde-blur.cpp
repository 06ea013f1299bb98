/*
 * Fills a table of function pointers with captureless lambdas that forward to the generated KDE
 * blur requests, and keeps one shared copy of it.
 */
#include "window/wayland/kde-blur.h"

#include <wayland-client.h>

#include "blur-client-protocol.h"

namespace window::wayland {

KdeBlurRequests protocol_kde_blur_requests() {
  return {
      [](org_kde_kwin_blur_manager* manager, wl_surface* surface) {
        return org_kde_kwin_blur_manager_create(manager, surface);
      },
      [](org_kde_kwin_blur* blur, wl_region* region) { org_kde_kwin_blur_set_region(blur, region); },
      [](org_kde_kwin_blur* blur) { org_kde_kwin_blur_commit(blur); },
      [](org_kde_kwin_blur* blur) { org_kde_kwin_blur_release(blur); },
      [](org_kde_kwin_blur_manager* manager, wl_surface* surface) {
        org_kde_kwin_blur_manager_unset(manager, surface);
      },
  };
}

KdeBlurRequests& kde_blur_requests() {
  // Built on the first call and returned by reference, so an entry replaced through it stays
  // replaced for later callers.
  static KdeBlurRequests requests = protocol_kde_blur_requests();
  return requests;
}

}  // namespace window::wayland

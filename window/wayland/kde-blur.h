#pragma once

// The requests of KDE's blur protocol a window makes, through a table that
// holds the generated requests; a test puts recorders in their place to see
// the sequence without a compositor that has the protocol.
//
//   org_kde_kwin_blur* blur = kde_blur_requests().create(manager, surface);
//   kde_blur_requests().set_region(blur, nullptr);  // the whole surface
//   kde_blur_requests().commit(blur);

struct org_kde_kwin_blur_manager;
struct org_kde_kwin_blur;
struct wl_surface;
struct wl_region;

namespace window::wayland {

struct KdeBlurRequests {
  org_kde_kwin_blur* (*create)(org_kde_kwin_blur_manager*, wl_surface*);
  void (*set_region)(org_kde_kwin_blur*, wl_region*);
  void (*commit)(org_kde_kwin_blur*);
  void (*release)(org_kde_kwin_blur*);
  void (*unset)(org_kde_kwin_blur_manager*, wl_surface*);
};

// The generated requests.
KdeBlurRequests protocol_kde_blur_requests();
// The table in use (the generated requests unless a test replaced them).
KdeBlurRequests& kde_blur_requests();

}  // namespace window::wayland

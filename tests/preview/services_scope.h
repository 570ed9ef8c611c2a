#pragma once

#include "preview/marquee/marquee_services.h"

/// Installs test answers for the marquee control for the life of the scope.
class ServicesScope {
 public:
  explicit ServicesScope(MarqueeServices* services) { SetMarqueeServices(services); }
  ServicesScope(const ServicesScope&) = delete;
  ServicesScope& operator=(const ServicesScope&) = delete;
  ~ServicesScope() { SetMarqueeServices(nullptr); }
};

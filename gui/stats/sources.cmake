# Statistics: the metrics recorder the GUI installs (counters, latency and
# size histograms, event rates), its periodic report and corvane.metrics.
list(APPEND GUI_SOURCES
  stats/hdr-histogram.cpp
  stats/duration-text.cpp
  stats/stats-state.cpp
  stats/stats.cpp
  stats/stats-report.cpp
  stats/metrics-module.cpp)
list(APPEND GUI_DEPS metrics config vantile lua_support dynamic_value)

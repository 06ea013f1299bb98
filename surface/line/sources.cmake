# Lines: storage, editing, reading, clusters, digests and the payload form.
list(APPEND SURFACE_SOURCES
  line/bit-set.cpp
  line/cell-cluster.cpp
  line/cell-ref.cpp
  line/cluster-runs.cpp
  line/clustered-line.cpp
  line/line-bits.cpp
  line/line-changes.cpp
  line/line-debug.cpp
  line/line-edit.cpp
  line/line-links.cpp
  line/line-payload.cpp
  line/line-read.cpp
  line/line-wrap.cpp
  line/line.cpp
  line/payload-io.cpp
  line/shape-digest.cpp
  line/siphash.cpp
  line/text-buffer.cpp
  line/vec-storage.cpp)
list(APPEND SURFACE_DEPS cell bidi color dynamic_value utf8)

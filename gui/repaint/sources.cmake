# Repaint timing: the next-frame deadline that animations and caches lower, deferred repaints, and key-table expiry.
list(APPEND GUI_SOURCES repaint/deferred-repaint.cpp)

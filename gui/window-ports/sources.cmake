# Window ports: what each feature may do to the terminal window (one small interface per role, all implemented by TermWindow), and work posted to a window.
list(APPEND GUI_SOURCES window-ports/post-to-window.cpp)

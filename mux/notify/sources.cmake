# Notifications of the registry and the main-thread handling of pane alerts.
list(APPEND MUX_SOURCES notify/mux-notification.cpp notify/pane-alert.cpp notify/pending-alerts.cpp)

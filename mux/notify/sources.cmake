# Notifications of the registry and the main-thread handling of pane alerts.
list(APPEND MUX_SOURCES notify/mux-notification.cpp notify/pane-alert.cpp)
list(APPEND MUX_TEST_SOURCES notify/tests/pane-alert-test.cpp)

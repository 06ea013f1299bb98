# The notifications posted to a terminal window through its handle: a header-only type.
list(APPEND GUI_DEPS executor mux window)

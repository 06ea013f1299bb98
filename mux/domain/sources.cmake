# What the registry needs of a domain, and the domain id counter.
list(APPEND MUX_SOURCES domain/domain.cpp)

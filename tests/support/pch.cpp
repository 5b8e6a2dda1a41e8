// The unit a precompiled header is built with.

// The file the precompiled headers are built with; the headers are in program.h and tests.h.

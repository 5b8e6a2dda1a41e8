# One log-in check against a stored hash of the current iteration count.
vt_add_bench(bench_login SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_login.cpp LIBS vt_operators vt_schema)

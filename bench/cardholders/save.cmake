# One card-holder save through the editor and list at 20,000 card holders.
vt_add_bench(bench_cardholdersave SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_cardholdersave.cpp LIBS vt_cardholders)

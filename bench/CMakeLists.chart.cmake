lumeto_bench(bench_chart SOURCES bench_chart.cpp LIBS lumeto_chartctrl)

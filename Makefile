# Aliases of the two entry points, for machines that have make; ./run.sh and
# ./test.sh need nothing but bash and apt.
.PHONY: run test
run:
	@./run.sh
test:
	@./test.sh

# The two entry points of the project on a Debian 12 machine.
.PHONY: run test
run:
	@scripts/run.sh
test:
	@scripts/test.sh

# The two commands of the README, the install and the package.
BUILD ?= build/release
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The end-to-end tests spend most of their time in the program's own timed pauses,
# not on the processor: several run at once on each core.
E2E_JOBS ?= $(shell echo $$(( $(JOBS) * 3 )))
DEMO ?= $(HOME)/.selkoran-demo
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
# A build folder made for the program alone leaves the tests and benchmarks out;
# one that exists keeps its settings (`make test` turns them on).
CONFIGURE_PROGRAM = if [ -f $(BUILD)/CMakeCache.txt ]; then cmake -S . -B $(BUILD) >/dev/null; \
  else $(CONFIGURE) -DSELKORAN_TESTS=OFF -DSELKORAN_BENCH=OFF >/dev/null; fi

.PHONY: run test build program deps deps-test install uninstall deb asan bench clean

deps:
	@scripts/deps.sh run

deps-test:
	@scripts/deps.sh test

# The manager, its stand-in programs and the demo maker: what `run` and `install` need.
program: deps
	@$(CONFIGURE_PROGRAM)
	cmake --build $(BUILD) -j $(JOBS) --target selkoran

# Everything, the tests and benchmarks included.
build: deps-test
	$(CONFIGURE) -DSELKORAN_TESTS=ON -DSELKORAN_BENCH=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: program
	@scripts/demo.sh $(BUILD) $(DEMO)

test: build
	cd $(BUILD) && { ctest --output-on-failure -j $(JOBS) -LE e2e; status=$$?; \
	  ctest --output-on-failure -j $(E2E_JOBS) -L e2e || status=1; exit $$status; }

asan: deps-test
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DSELKORAN_SANITIZE=ON -DSELKORAN_BENCH=OFF >/dev/null
	cmake --build build/asan -j $(JOBS)
	cd build/asan && ctest --output-on-failure -j $(JOBS) -LE e2e

bench: build
	bench/run.sh $(BUILD)

install: program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# Removes exactly the files the install writes, by the list the build keeps.
uninstall:
	@$(CONFIGURE_PROGRAM)
	@scripts/uninstall.sh $(BUILD)/installed-files.txt "$(DESTDIR)$(PREFIX)"

# The Debian package, built from a copy of the tree into build/deb, then checked.
deb:
	@scripts/deps.sh deb
	scripts/deb.sh build/deb -j$(JOBS)
	lintian build/deb/selkoran_*.changes

clean:
	rm -rf build

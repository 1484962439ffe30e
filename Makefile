# The two commands of the README, the install and the package.
BUILD ?= build/release
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The end-to-end tests spend most of their time in the program's own timed pauses,
# not on the processor: several run at once on each core.
E2E_JOBS ?= $(shell echo $$(( $(JOBS) * 3 )))
DEMO ?= $(HOME)/.selkoran-demo
# WERROR=ON makes every warning an error (CI builds so).
WERROR ?= OFF
# The sanitizer build uses clang, so that a second compiler sees every file.
ASAN_CXX ?= clang++
ASAN_BUILD ?= build/asan
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR)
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

# A build folder made with another compiler starts afresh: CMake would otherwise drop
# the other settings along with its cache.
asan:
	@scripts/deps.sh asan
	@cache=$(ASAN_BUILD)/CMakeCache.txt; \
	made=$$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' $$cache 2>/dev/null); \
	if [ -f $$cache ] && [ "$${made##*/}" != "$(notdir $(ASAN_CXX))" ]; then \
	  echo "$(ASAN_BUILD) was made with $$made: building it afresh"; rm -rf $(ASAN_BUILD); fi
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_CXX_COMPILER=$(ASAN_CXX) -DCMAKE_BUILD_TYPE=Debug \
	  -DSELKORAN_SANITIZE=ON -DSELKORAN_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR) >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -LE e2e

bench: build
	bench/run.sh $(BUILD)

install: program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# Removes exactly the files the install writes, by the list the build keeps, and
# the folders the install made when they are left empty.
uninstall:
	@$(CONFIGURE_PROGRAM)
	@scripts/uninstall.sh $(BUILD)/installed-files.txt "$(DESTDIR)$(PREFIX)" $(BUILD)/created-folders.txt

# The Debian source and binary packages, built from a copy of the tree into
# build/deb, then checked: a lintian error or warning fails.
deb:
	@scripts/deps.sh deb
	scripts/deb.sh build/deb -j$(JOBS)
	lintian --fail-on error,warning build/deb/selkoran_*.changes

clean:
	rm -rf build

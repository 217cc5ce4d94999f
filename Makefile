# Targets that build install the Debian packages they need that are missing: `build` and
# `run` what building and running the book needs, `test` the test tools as well, `deb` the
# packaging tools. `install` and `uninstall` install no packages.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD := build
ASAN_BUILD := build-asan
BENCH_BUILD := build-bench
DEB_BUILD := build-deb
WEB_BUILD := build-web
WEB_PORT ?= 8012
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := book command_line col2png escp2png mkpic
PREFIX ?= /usr/local
DESTDIR ?=
RUN_ARGS ?= --user-folder

BUILD_PACKAGES := cmake g++ make pkg-config libsdl2-dev libx11-dev libpng-dev zlib1g-dev \
	libglib2.0-dev libgdk-pixbuf-2.0-dev librsvg2-dev console-setup-linux librsvg2-bin libpaper-dev \
	libcups2-dev libcairo2-dev python3 libfribidi-dev
TEST_PACKAGES := libgtest-dev libgmock-dev xvfb xdotool x11-utils imagemagick x11-xkb-utils \
	python3-xlib desktop-file-utils appstream cups cups-client printer-driver-cups-pdf \
	poppler-utils openbox dbus-daemon dbus-bin
DEB_PACKAGES := debhelper dpkg-dev lintian
BENCH_PACKAGES := libbenchmark-dev libopencv-dev
WEB_PACKAGES := emscripten
# npm only where no Node.js came with its own.
WEB_TEST_PACKAGES := chromium poppler-utils $(if $(shell command -v npm),,npm)
# emcc runs its own JavaScript with Debian's node modules.
EMSDK_ENV := env NODE_PATH=/usr/share/nodejs
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev

# The book, its tools and what they install: all `build` makes.
BOOK_TARGETS := colourbook mkpic col2png escp2png drawings icons

# $(call install_missing,PACKAGES): apt-get only what dpkg does not have yet, asked once.
define install_missing
	@missing=$$(dpkg-query -W -f='$${Package} $${Status}\n' $(1) 2>/dev/null | \
	  awk -v want="$(strip $(1))" '/ ok installed$$/ { have[$$1] = 1 } \
	    END { n = split(want, w, " "); for (i = 1; i <= n; i++) if (!have[w[i]]) print w[i] }'); \
	if [ -n "$$missing" ]; then \
	  sudo=; [ "$$(id -u)" = 0 ] || sudo=sudo; \
	  echo "installing:" $$missing; \
	  $$sudo apt-get update -qq && \
	  $$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi
endef

# $(call cmake_setup,DIR,NAME=VALUE...[,PREFIX]): configures DIR with these settings (by
# PREFIX cmake), unless its cache holds them all already: configuring again would change
# nothing then, and cmake --build configures by itself when a CMakeLists.txt has changed.
cmake_setup = if [ -f $(1)/Makefile ] && sed 's/^\([^:=]*\):[A-Z]*=/\1=/' $(1)/CMakeCache.txt | \
	  awk -v want='$(strip $(2))' 'BEGIN { n = split(want, w, " "); for (i = 1; i <= n; i++) \
	    need[w[i]] = 1 } $$0 in need { delete need[$$0] } END { for (k in need) exit 1 }'; \
	then echo "$(1) is configured"; else $(3) cmake -S . -B $(1) $(addprefix -D,$(2)); fi

# $(call configure,TESTS): the normal build tree, with or without the tests.
configure = $(call cmake_setup,$(BUILD),CMAKE_BUILD_TYPE=RelWithDebInfo \
	CMAKE_INSTALL_PREFIX=$(PREFIX) COLOURBOOK_TESTS=$(1))

.PHONY: all deps test-deps build run test bench fuzz deb install uninstall format clean web \
	web-page web-serve web-test web-test-built web-test-packages web-test-run native-tools

all: build

deps:
	$(call install_missing,$(BUILD_PACKAGES))

test-deps: deps
	$(call install_missing,$(TEST_PACKAGES))

build: deps
	$(call configure,OFF)
	cmake --build $(BUILD) -j$(JOBS) --target $(BOOK_TARGETS)

run: build
	./$(BUILD)/colourbook $(RUN_ARGS)

# Both trees are built side by side, and the page once the programs its build runs are
# made; then the tests of both trees run as one set, the longest first, beside the page's.
# Each log is shown when all are done.
ALL_TESTS := $(BUILD)/all-tests
test: test-deps
	@$(call configure,ON)
	@$(call cmake_setup,$(ASAN_BUILD),CMAKE_BUILD_TYPE=Debug COLOURBOOK_SANITIZE=ON)
	@mkdir -p $(ALL_TESTS); rm -f $(ALL_TESTS)/test.log $(BUILD)/web-test.log; \
	cmake --build $(ASAN_BUILD) -j$(JOBS) >$(ASAN_BUILD)/build.log 2>&1 & asan=$$!; \
	normal=1; page=; trees=; \
	if cmake --build $(BUILD) -j$(JOBS) --target psf_to_glyphs mkpic; then \
	  { if $(MAKE) --no-print-directory web-test-packages; then \
	      $(MAKE) --no-print-directory web-page; \
	    else echo "web tests skipped: emscripten or chromium cannot be installed on this machine"; \
	      exit 77; fi; } >$(BUILD)/web-test.log 2>&1 & page=$$!; \
	  cmake --build $(BUILD) -j$(JOBS); normal=$$?; \
	fi; \
	[ $$normal = 0 ] && trees="\"$(CURDIR)/$(BUILD)\""; \
	wait $$asan; asan=$$?; \
	[ $$asan = 0 ] && trees="$$trees \"$(CURDIR)/$(ASAN_BUILD)\""; \
	echo "subdirs($$trees)" >$(ALL_TESTS)/CTestTestfile.cmake; \
	ctest --test-dir $(ALL_TESTS) --output-on-failure -j$$((2 * $(JOBS))) >$(ALL_TESTS)/test.log 2>&1 & \
	tests=$$!; web=1; \
	if [ -n "$$page" ]; then wait $$page; web=$$?; fi; \
	if [ $$web = 77 ]; then web=0; \
	elif [ $$web = 0 ] && [ $$normal = 0 ]; then \
	  $(MAKE) --no-print-directory web-test-run >>$(BUILD)/web-test.log 2>&1; web=$$?; fi; \
	wait $$tests; tests=$$?; \
	echo "== build of $(ASAN_BUILD)"; cat $(ASAN_BUILD)/build.log; \
	echo "== tests of $(BUILD) and $(ASAN_BUILD)"; cat $(ALL_TESTS)/test.log; \
	echo "== build and tests of the page in $(WEB_BUILD)"; cat $(BUILD)/web-test.log 2>/dev/null; \
	[ $$normal = 0 ] && [ $$asan = 0 ] && [ $$tests = 0 ] && [ $$web = 0 ]

bench: deps
	$(call install_missing,$(BENCH_PACKAGES))
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DCOLOURBOOK_BENCH=ON -DCOLOURBOOK_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j$(JOBS)
	for b in $(BENCH_BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# The page in $(WEB_BUILD)/www; its build-time programs are the native build's.
native-tools: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || $(call configure,OFF)
	cmake --build $(BUILD) -j$(JOBS) --target psf_to_glyphs mkpic

web: native-tools
	$(MAKE) --no-print-directory web-page

web-page:
	$(call install_missing,$(WEB_PACKAGES))
	@$(call cmake_setup,$(WEB_BUILD),CMAKE_BUILD_TYPE=Release \
	  COLOURBOOK_NATIVE_TOOLS=$(CURDIR)/$(BUILD)/colourbook-native-tools.cmake,$(EMSDK_ENV) emcmake)
	$(EMSDK_ENV) cmake --build $(WEB_BUILD) -j$(JOBS)

# The page in Debian's Chromium against the headless host; skipped only where emscripten or
# Chromium cannot be installed. `make test` runs web-test-built beside its other tests.
web-test: build
	$(MAKE) --no-print-directory web-test-built

web-test-built:
	@if $(MAKE) --no-print-directory web-test-packages; then \
	  $(MAKE) --no-print-directory web-page && $(MAKE) --no-print-directory web-test-run; \
	else \
	  echo "web tests skipped: emscripten or chromium cannot be installed on this machine"; \
	fi

web-test-packages:
	$(call install_missing,$(WEB_PACKAGES) $(WEB_TEST_PACKAGES))

web-test-run:
	cd tests/web && { [ node_modules/.package-lock.json -nt package-lock.json ] || \
	  npm ci --no-audit --no-fund --loglevel=error; }
	COLOURBOOK_BINARY=$(CURDIR)/$(BUILD)/colourbook COLOURBOOK_WWW=$(CURDIR)/$(WEB_BUILD)/www \
	  COLOURBOOK_ESCP2PNG=$(CURDIR)/$(BUILD)/tools/escp2png/escp2png \
	  COLOURBOOK_SERVE=$(CURDIR)/src/hosts/web/serve.py node --test tests/web/*.test.mjs

web-serve: web
	python3 src/hosts/web/serve.py --port $(WEB_PORT) $(WEB_BUILD)/www

# Each fuzzer runs FUZZ_SECONDS from its seeds, going on past what it finds; what it learns
# stays in $(FUZZ_BUILD)/corpus, and every input that failed it is kept in
# $(FUZZ_BUILD)/findings/TARGET (copy it to fuzz/regressions/ so the tests replay it from
# then on). When all have run, the targets that found something are named and make fails.
fuzz: deps
	$(call install_missing,$(FUZZ_PACKAGES))
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCOLOURBOOK_FUZZ=ON -DCOLOURBOOK_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@# Paths are absolute: the whole-book harness works in a directory of its own.
	@work=$(CURDIR)/$(FUZZ_BUILD); found=; \
	for t in $(FUZZ_TARGETS); do \
	  mkdir -p $$work/corpus/$$t $$work/findings/$$t; \
	  touch $$work/findings/$$t.started; \
	  dict=; [ -f fuzz/$$t.dict ] && dict=-dict=$(CURDIR)/fuzz/$$t.dict; \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  $$work/fuzz/fuzz_$$t -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
	    -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -max_len=65536 -timeout=10 -rss_limit_mb=2048 $$dict \
	    -artifact_prefix=$$work/findings/$$t/ $$work/corpus/$$t $(CURDIR)/fuzz/corpus/$$t; \
	  status=$$?; \
	  new=$$(find $$work/findings/$$t -type f -newer $$work/findings/$$t.started | wc -l); \
	  if [ $$status != 0 ] || [ $$new != 0 ]; then found="$$found $$t"; fi; \
	done; \
	if [ -n "$$found" ]; then \
	  echo "fuzzing found faults in:$$found (inputs in $$work/findings/TARGET)"; exit 1; \
	fi

# The Debian package, built by Debian's tools from a copy of the sources, and checked by
# lintian: errors fail, warnings are listed.
deb: deps
	$(call install_missing,$(DEB_PACKAGES))
	rm -rf $(DEB_BUILD)
	mkdir -p $(DEB_BUILD)/colourbook
	tar --exclude=./.git --exclude='./build*' --exclude=node_modules \
	  --exclude=./tests/golden/'*-ACTUAL.png' -cf - . | \
	  tar -xf - -C $(DEB_BUILD)/colourbook
	cd $(DEB_BUILD)/colourbook && dpkg-buildpackage -b -us -uc
	lintian --fail-on error --tag-display-limit 0 $(DEB_BUILD)/*.changes
	@ls $(DEB_BUILD)/*.deb

# Installs what `build` made (building it first when it has not been). Run `make build`
# first, then `sudo make install`; DESTDIR stages the files for a package.
install:
	@[ -f $(BUILD)/CMakeCache.txt ] || $(call configure,OFF)
	cmake --build $(BUILD) -j$(JOBS) --target $(BOOK_TARGETS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

# Removes what the last `make install` put in place (its list is build/install_manifest.txt,
# whose last line has no newline), then the book's own folders once they are empty.
uninstall:
	@manifest=$(BUILD)/install_manifest.txt; \
	if [ ! -f "$$manifest" ]; then \
	  echo "nothing to uninstall: $$manifest, written by make install, is missing" >&2; exit 1; \
	fi; \
	while IFS= read -r file || [ -n "$$file" ]; do \
	  [ -z "$$file" ] || rm -fv -- "$(DESTDIR)$$file"; \
	done < "$$manifest"; \
	sed -n 's|^\(.*/colourbook\)/.*|\1|p' "$$manifest" | sort -u | while IFS= read -r dir; do \
	  [ ! -d "$(DESTDIR)$$dir" ] || find "$(DESTDIR)$$dir" -depth -type d -empty -delete; \
	done

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(DEB_BUILD)

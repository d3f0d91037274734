# Day-to-day shortcuts; scripts/play and scripts/test do the full set-up.
.PHONY: all debug release sanitize test test-sanitize bench package play clean web web-test
all: debug
debug:
	cmake --preset debug >/dev/null && cmake --build --preset debug
release:
	cmake --preset release >/dev/null && cmake --build --preset release
sanitize:
	cmake --preset sanitize >/dev/null && cmake --build --preset sanitize
test: debug
	ctest --preset debug -j $$(nproc)
test-sanitize: sanitize
	ctest --preset sanitize -j $$(nproc)
bench:
	scripts/bench
# The Debian package of the release build: build/release/slicedrop_<version>_<arch>.deb
package:
	scripts/install-deps
	cmake --preset release >/dev/null && cmake --build --preset release
	cd build/release && cpack -G DEB
play: release
	build/release/app/slicegame
# The browser build in build/web/site (scripts/web; `scripts/web --serve` serves it) and its
# tests in chromium.
web:
	scripts/web
web-test:
	scripts/web-test
clean:
	rm -rf build

# The level bot over every level file (scripts/levels-check; CI runs it).
.PHONY: levels-check
levels-check:
	scripts/levels-check

# Two commands: `make run` and `make test`. Both install missing Debian
# packages, configure with CMake and Ninja, and build.
# `make fuzz` runs the libFuzzer programs (clang) for FUZZ_SECONDS each;
# `make soak` runs the kill test with SOAK_KILLS kills.

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = win1252 commatext inifile listfile richtext htmltext catalogue searchprofile updatelist
SOAK_KILLS ?= 300

.PHONY: run test deps configure build clean format fuzz soak

run: build
	scripts/install-examples $(BUILD_DIR)/bin
	$(BUILD_DIR)/bin/Velmarotte

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure --timeout 300

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR)

format:
	find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

# Each target runs on a working corpus in $(FUZZ_DIR)/corpus, seeded from
# fuzz/corpus; an input that crashes or breaks a property is saved as
# $(FUZZ_DIR)/findings/<target>-crash-<hash>. All targets run; the command
# fails when any of them found something.
fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
		-DCMAKE_CXX_COMPILER=clang++ -DVM_FUZZ=ON -DVM_BUILD_TESTS=OFF -DVM_BUILD_BENCH=OFF
	cmake --build $(FUZZ_DIR) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@failed=""; \
	for t in $(FUZZ_TARGETS); do \
		mkdir -p $(FUZZ_DIR)/corpus/$$t $(FUZZ_DIR)/findings; \
		echo "== fuzz_$$t: $(FUZZ_SECONDS) s"; \
		QT_QPA_PLATFORM=offscreen $(FUZZ_DIR)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) \
			-print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/findings/$$t- \
			$(FUZZ_DIR)/corpus/$$t fuzz/corpus/$$t || failed="$$failed $$t"; \
	done; \
	if [ -n "$$failed" ]; then echo "fuzz findings in:$$failed (see $(FUZZ_DIR)/findings)"; exit 1; fi

soak: configure
	cmake --build $(BUILD_DIR) --target tst_killstore killstore_helper
	QT_QPA_PLATFORM=offscreen VM_KILL_COUNT=$(SOAK_KILLS) $(BUILD_DIR)/tests/tst_killstore

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_DIR)

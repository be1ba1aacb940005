// See sigrok_shim.h. The module's worker threads call in while the test sets, hence atomics.
#include "sigrok_shim.h"

#include <libsigrok/libsigrok.h>

#include <dlfcn.h>

#include <atomic>

namespace {

// Zero or false means that calls pass through unchanged.
std::atomic<std::uint64_t> listedLimit{0};
std::atomic<std::uint64_t> frameEnd{0};
std::atomic<bool> failing{false};
std::atomic<unsigned> opens{0};
std::atomic<unsigned> closes{0};

// libsigrok's own definition of the function this one stands for.
template <typename Function> Function* real(Function*, const char* name) {
    // RTLD_NEXT searches the libraries after this one, so the lookup doesn't find the shim's own
    // function and recurse. The unnamed parameter only supplies the type to cast to.
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}
#define REAL(function) real(function, #function)

} // namespace

extern "C" {

void sigrokShimListSampleLimit(std::uint64_t high) {
    listedLimit = high;
}
void sigrokShimEndFramesAfter(std::uint64_t samples) {
    frameEnd = samples;
}
void sigrokShimFailNextSetting() {
    failing = true;
}
unsigned sigrokShimOpens() {
    return opens;
}
unsigned sigrokShimCloses() {
    return closes;
}
void sigrokShimReset() {
    listedLimit = 0;
    frameEnd = 0;
    failing = false;
    opens = 0;
    closes = 0;
}

int sr_dev_config_capabilities_list(const sr_dev_inst* sdi, const sr_channel_group* cg, int key) {
    const int capabilities = REAL(sr_dev_config_capabilities_list)(sdi, cg, key);
    // Adds the list capability to the driver's own, so a caller that checks capabilities first
    // goes on to ask for the range.
    return key == SR_CONF_LIMIT_SAMPLES && listedLimit ? capabilities | SR_CONF_LIST : capabilities;
}

int sr_config_list(const sr_dev_driver* driver, const sr_dev_inst* sdi, const sr_channel_group* cg,
                   uint32_t key, GVariant** data) {
    if (key == SR_CONF_LIMIT_SAMPLES && listedLimit) {
        *data = g_variant_ref_sink(g_variant_new("(tt)", guint64{1}, guint64{listedLimit}));
        return SR_OK;
    }
    return REAL(sr_config_list)(driver, sdi, cg, key, data);
}

int sr_config_set(const sr_dev_inst* sdi, const sr_channel_group* cg, uint32_t key,
                  GVariant* data) {
    // Reads and clears the flag in one step, so a single request fails exactly one setting.
    const bool fails = failing.exchange(false);
    const bool shortened = key == SR_CONF_LIMIT_SAMPLES && frameEnd;
    // libsigrok takes over the value it is given. When this one isn't passed on, it is sunk and
    // released here, or it would leak.
    if (fails || shortened) g_variant_unref(g_variant_ref_sink(data));
    if (fails) return SR_ERR;
    if (shortened) data = g_variant_new_uint64(frameEnd);
    return REAL(sr_config_set)(sdi, cg, key, data);
}

int sr_dev_open(sr_dev_inst* sdi) {
    const int status = REAL(sr_dev_open)(sdi);
    // Only successful opens count, while closes are counted whatever they return.
    if (status == SR_OK) ++opens;
    return status;
}

int sr_dev_close(sr_dev_inst* sdi) {
    ++closes;
    return REAL(sr_dev_close)(sdi);
}
}

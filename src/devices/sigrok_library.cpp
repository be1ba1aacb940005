// Instruments through libsigrok: the device module's library and its sources. This is the only
// code of the program that includes libsigrok; it is built into libscope_devices.so.
//
// One libsigrok context serves the whole module, and its driver instances are shared, so every
// use of it (a scan, a source's frame) holds the library's lock. A scan frees the instances of
// the earlier one, so it first closes the devices the sources hold open; each source finds its
// device again at its next frame.
#include "acquisition_source.h"
#include "sample_rates.h"

#include <libsigrok/libsigrok.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace {

class SigrokSource;

class SigrokLibrary : public DeviceLibrary {
public:
    SigrokLibrary();
    ~SigrokLibrary() override;

    std::vector<DeviceInfo> scan(const std::string& driver, std::string& error) override;
    std::unique_ptr<AcquisitionSource> openSource(const DeviceInfo& device) override;

    // The rest is for the sources; the caller holds lock().
    std::mutex& lock() { return lock_; }
    sr_context* context() const { return context_; }
    // The context's error text, empty when it is ready.
    const std::string& initError() const { return initError_; }
    void attach(SigrokSource* source) { sources_.insert(source); }
    void detach(SigrokSource* source) { sources_.erase(source); }
    // A fresh scan of the driver of that name (null when there is none), after closing every
    // source's device. The list is the caller's to free; its instances are the driver's.
    GSList* rescan(const std::string& driverName, sr_dev_driver** driver);

private:
    GSList* rescan(sr_dev_driver* driver);

    std::mutex lock_;
    sr_context* context_ = nullptr;
    std::string initError_;
    std::set<sr_dev_driver*> initialised_;
    std::set<SigrokSource*> sources_;
};

std::string errorText(int code) {
    return sr_strerror(code);
}

std::string deviceName(const sr_dev_inst* sdi) {
    std::string name;
    for (const char* part : {sr_dev_inst_vendor_get(sdi), sr_dev_inst_model_get(sdi)}) {
        if (!part || !*part) continue;
        if (!name.empty()) name += ' ';
        name += part;
    }
    return name;
}

std::string connectionOf(const sr_dev_inst* sdi) {
    const char* id = sr_dev_inst_connid_get(sdi);
    return id ? id : "";
}

std::vector<sr_channel*> logicChannels(const sr_dev_inst* sdi) {
    std::vector<sr_channel*> channels;
    for (GSList* l = sr_dev_inst_channels_get(sdi); l; l = l->next) {
        auto* channel = static_cast<sr_channel*>(l->data);
        if (channel->type == SR_CHANNEL_LOGIC) channels.push_back(channel);
    }
    return channels;
}

// A list the driver gives for key, or null (the caller unrefs it).
GVariant* listOf(const sr_dev_inst* sdi, std::uint32_t key) {
    if (!(sr_dev_config_capabilities_list(sdi, nullptr, static_cast<int>(key)) & SR_CONF_LIST))
        return nullptr;
    GVariant* list = nullptr;
    if (sr_config_list(sr_dev_inst_driver_get(sdi), sdi, nullptr, key, &list) != SR_OK)
        return nullptr;
    return list;
}

// The rates a device offers: a list, or a stepped range (low, high, step); neither when the
// driver names none.
struct OfferedRates {
    std::vector<std::uint64_t> listed;
    std::optional<std::array<std::uint64_t, 3>> steps;
};

std::vector<std::uint64_t> numbersOf(GVariant* dictionary, const char* key) {
    GVariant* array = g_variant_lookup_value(dictionary, key, G_VARIANT_TYPE("at"));
    if (!array) return {};
    gsize count = 0;
    const auto* values =
        static_cast<const guint64*>(g_variant_get_fixed_array(array, &count, sizeof(guint64)));
    std::vector<std::uint64_t> numbers(values, values + count);
    g_variant_unref(array);
    return numbers;
}

OfferedRates offeredRates(const sr_dev_inst* sdi) {
    OfferedRates offered;
    GVariant* list = listOf(sdi, SR_CONF_SAMPLERATE);
    if (!list) return offered;
    offered.listed = numbersOf(list, "samplerates");
    if (offered.listed.empty())
        if (std::vector<std::uint64_t> steps = numbersOf(list, "samplerate-steps");
            steps.size() == 3)
            offered.steps = std::array<std::uint64_t, 3>{steps[0], steps[1], steps[2]};
    g_variant_unref(list);
    return offered;
}

std::uint64_t nearestRate(const sr_dev_inst* sdi, std::uint64_t wanted) {
    const OfferedRates offered = offeredRates(sdi);
    if (offered.steps) {
        const auto [low, high, step] = *offered.steps;
        return nearestSteppedRate(low, high, step, wanted);
    }
    return nearestListedRate(offered.listed, wanted);
}

// The rates a Clock list offers for the device, ascending.
std::vector<std::uint64_t> rateChoices(const sr_dev_inst* sdi) {
    OfferedRates offered = offeredRates(sdi);
    if (offered.steps) {
        const auto [low, high, step] = *offered.steps;
        return steppedRateChoices(low, high, step);
    }
    std::sort(offered.listed.begin(), offered.listed.end());
    offered.listed.erase(std::unique(offered.listed.begin(), offered.listed.end()),
                         offered.listed.end());
    return offered.listed;
}

// The most samples the device takes in one frame; wanted when it names no limit.
std::uint64_t sampleLimit(const sr_dev_inst* sdi, std::uint64_t wanted) {
    GVariant* range = listOf(sdi, SR_CONF_LIMIT_SAMPLES);
    if (!range) return wanted;
    if (g_variant_is_of_type(range, G_VARIANT_TYPE("(tt)"))) {
        guint64 low = 0, high = 0;
        g_variant_get(range, "(tt)", &low, &high);
        if (high > 0) wanted = std::min<std::uint64_t>(wanted, high);
    }
    g_variant_unref(range);
    return wanted;
}

bool hasTriggerMatch(const sr_dev_inst* sdi, int match) {
    GVariant* matches = listOf(sdi, SR_CONF_TRIGGER_MATCH);
    if (!matches) return false;
    bool found = false;
    if (g_variant_is_of_type(matches, G_VARIANT_TYPE("ai"))) {
        gsize count = 0;
        const auto* values =
            static_cast<const gint32*>(g_variant_get_fixed_array(matches, &count, sizeof(gint32)));
        found = std::find(values, values + count, match) != values + count;
    }
    g_variant_unref(matches);
    return found;
}

// Takes frames from one device on a worker thread of its own.
class SigrokSource : public AcquisitionSource {
public:
    SigrokSource(SigrokLibrary& library, DeviceInfo device);
    ~SigrokSource() override;

    void requestFrame(const AcquisitionRequest& request, PieceHandler piece,
                      FrameHandler done) override;
    void cancel() override;

    // The library holds its lock: a scan is about to free the device instances.
    void closeDevice();

private:
    struct Job {
        unsigned number;
        AcquisitionRequest request;
        PieceHandler piece;
        FrameHandler done;
    };
    // A piece is handed on once it holds this many samples or this long after the one before.
    static constexpr std::size_t kPieceSamples = std::size_t{1} << 16;
    static constexpr std::chrono::milliseconds kPieceInterval{20};

    void work();
    AcquiredFrame take(const Job& job);
    std::string open();
    std::string configure(const AcquisitionRequest& request, std::uint64_t& samples);
    std::string acquire(const Job& job, std::uint64_t samples);
    bool cancelled(unsigned job) const { return job <= cancelledUpTo_; }
    static void datafeed(const sr_dev_inst* sdi, const sr_datafeed_packet* packet, void* data);
    void collect(const sr_datafeed_logic& logic);
    // The sample of each value of each byte of a unit, for units of unitSize bytes.
    void mapUnits(std::uint64_t unitSize);
    void handOn();

    SigrokLibrary& library_;
    const DeviceInfo device_;
    // Used on the worker only, under the library's lock.
    sr_dev_inst* sdi_ = nullptr;
    sr_session* session_ = nullptr;
    sr_trigger* trigger_ = nullptr;
    std::vector<int> bits_; // unit bit of each requested channel
    std::uint64_t rate_ = 0;
    // The unit bytes that hold requested channels, and for each its samples by value.
    std::uint64_t mappedUnit_ = 0;
    std::vector<std::pair<std::size_t, std::array<std::uint8_t, 256>>> unitBytes_;
    bool identical_ = false;              // a unit is its sample
    const PieceHandler* piece_ = nullptr; // the frame's handler, while it runs
    std::vector<std::uint8_t> collected_; // since the last piece
    std::chrono::steady_clock::time_point handedOn_;
    std::uint64_t taken_ = 0; // samples of the frame so far
    std::uint64_t wanted_ = 0;
    bool full_ = false;

    std::mutex mutex_; // guards the rest
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    unsigned requested_ = 0;     // number of the last job
    unsigned cancelledUpTo_ = 0; // jobs up to this number end at once
    bool running_ = false;       // session_ is running
    bool quit_ = false;
    std::thread worker_;
};

SigrokSource::SigrokSource(SigrokLibrary& library, DeviceInfo device)
    : library_(library), device_(std::move(device)) {
    {
        std::lock_guard lock(library_.lock());
        library_.attach(this);
    }
    worker_ = std::thread([this] { work(); });
}

SigrokSource::~SigrokSource() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    cancel();
    wake_.notify_one();
    worker_.join();
    std::lock_guard lock(library_.lock());
    closeDevice();
    library_.detach(this);
}

void SigrokSource::requestFrame(const AcquisitionRequest& request, PieceHandler piece,
                                FrameHandler done) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(Job{++requested_, request, std::move(piece), std::move(done)});
    }
    wake_.notify_one();
}

void SigrokSource::cancel() {
    std::lock_guard lock(mutex_);
    cancelledUpTo_ = requested_;
    // Safe from any thread: the stop is carried out in the session's own loop.
    if (running_) sr_session_stop(session_);
}

void SigrokSource::work() {
    // The sessions run in a main context of this thread, apart from the program's.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
            if (quit_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job.done(take(job));
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
}

AcquiredFrame SigrokSource::take(const Job& job) {
    AcquiredFrame frame;
    auto fail = [this, &frame](AcquisitionStep step, std::string error) {
        frame.failedStep = step;
        frame.error = std::move(error);
        // The device may be gone: the next frame finds it again.
        closeDevice();
    };
    std::lock_guard lock(library_.lock());
    if (!library_.initError().empty()) {
        fail(AcquisitionStep::Open, library_.initError());
        return frame;
    }
    if (!sdi_) {
        if (std::string error = open(); !error.empty()) {
            fail(AcquisitionStep::Open, error);
            return frame;
        }
    }
    std::uint64_t samples = 0;
    if (std::string error = configure(job.request, samples); !error.empty()) {
        fail(AcquisitionStep::Configure, error);
        return frame;
    }
    if (std::string error = acquire(job, samples); !error.empty())
        fail(AcquisitionStep::Acquire, error);
    return frame;
}

std::string SigrokSource::open() {
    sr_dev_driver* driver = nullptr;
    GSList* found = library_.rescan(device_.driver, &driver);
    if (!driver) return "no driver " + device_.driver;
    for (GSList* l = found; l && !sdi_; l = l->next) {
        auto* sdi = static_cast<sr_dev_inst*>(l->data);
        if (device_.connection.empty() || connectionOf(sdi) == device_.connection) sdi_ = sdi;
    }
    g_slist_free(found);
    if (!sdi_) return "device not found";
    if (int status = sr_dev_open(sdi_); status != SR_OK) {
        sdi_ = nullptr;
        return errorText(status);
    }
    int status = sr_session_new(library_.context(), &session_);
    if (status == SR_OK) status = sr_session_dev_add(session_, sdi_);
    if (status == SR_OK) status = sr_session_datafeed_callback_add(session_, datafeed, this);
    return status == SR_OK ? std::string() : errorText(status);
}

std::string SigrokSource::configure(const AcquisitionRequest& request, std::uint64_t& samples) {
    const std::vector<sr_channel*> logic = logicChannels(sdi_);
    if (logic.empty()) return "the device has no logic channels";
    // Only the requested logic channels are taken; analog channels are never.
    bits_.clear();
    mappedUnit_ = 0;
    for (GSList* l = sr_dev_inst_channels_get(sdi_); l; l = l->next) {
        auto* channel = static_cast<sr_channel*>(l->data);
        const bool wanted = channel->type == SR_CHANNEL_LOGIC && bits_.size() < request.channels;
        if (wanted) bits_.push_back(channel->index);
        if (int status = sr_dev_channel_enable(channel, wanted); status != SR_OK)
            return errorText(status);
    }

    std::uint64_t rate = request.clockHz;
    if (sr_dev_has_option(sdi_, SR_CONF_SAMPLERATE)) {
        rate = nearestRate(sdi_, request.clockHz);
        if (int status =
                sr_config_set(sdi_, nullptr, SR_CONF_SAMPLERATE, g_variant_new_uint64(rate));
            status != SR_OK)
            return errorText(status);
    }
    rate_ = rate;

    const int match = request.trigger == TriggerEdge::Rise   ? SR_TRIGGER_RISING
                      : request.trigger == TriggerEdge::Fall ? SR_TRIGGER_FALLING
                                                             : 0;
    const bool triggered = match != 0 && hasTriggerMatch(sdi_, match);
    samples = sampleLimit(sdi_, request.samples);
    if (sr_dev_has_option(sdi_, SR_CONF_LIMIT_SAMPLES)) {
        // A device may count the samples before its trigger too: a triggered frame is let run
        // as long as the device allows and stopped once it is full.
        const std::uint64_t limit =
            triggered ? sampleLimit(sdi_, std::numeric_limits<std::uint64_t>::max()) : samples;
        if (int status =
                sr_config_set(sdi_, nullptr, SR_CONF_LIMIT_SAMPLES, g_variant_new_uint64(limit));
            status != SR_OK)
            return errorText(status);
    }

    if (triggered) {
        // The frame starts at the edge, as the view shows a triggered frame from its start; a
        // device's own pre-trigger share (the demo's 20 %) would hide where the edge is.
        if (sr_dev_has_option(sdi_, SR_CONF_CAPTURE_RATIO))
            if (int status =
                    sr_config_set(sdi_, nullptr, SR_CONF_CAPTURE_RATIO, g_variant_new_uint64(0));
                status != SR_OK)
                return errorText(status);
        trigger_ = sr_trigger_new(nullptr);
        int status = sr_trigger_match_add(sr_trigger_stage_add(trigger_), logic.front(), match, 0);
        if (status == SR_OK) status = sr_session_trigger_set(session_, trigger_);
        if (status != SR_OK) return errorText(status);
    }
    return {};
}

std::string SigrokSource::acquire(const Job& job, std::uint64_t samples) {
    collected_.clear();
    collected_.reserve(std::min<std::uint64_t>(samples, kPieceSamples));
    piece_ = &job.piece;
    handedOn_ = std::chrono::steady_clock::now();
    taken_ = 0;
    wanted_ = samples;
    full_ = false;
    int status = sr_session_start(session_);
    if (status == SR_OK) {
        {
            std::lock_guard lock(mutex_);
            running_ = true;
            if (cancelled(job.number)) sr_session_stop(session_);
        }
        status = sr_session_run(session_);
        std::lock_guard lock(mutex_);
        running_ = false;
    }
    // What came is the frame's also when it failed.
    handOn();
    piece_ = nullptr;
    if (trigger_) {
        sr_session_trigger_set(session_, nullptr);
        sr_trigger_free(trigger_);
        trigger_ = nullptr;
    }
    bool stopped = false;
    {
        std::lock_guard lock(mutex_);
        stopped = cancelled(job.number);
    }
    if (stopped) return "Stopped";
    if (status != SR_OK) return errorText(status);
    if (taken_ < wanted_)
        return "the device sent " + std::to_string(taken_) + " of " + std::to_string(wanted_) +
               " samples";
    return {};
}

void SigrokSource::datafeed(const sr_dev_inst*, const sr_datafeed_packet* packet, void* data) {
    if (packet->type == SR_DF_LOGIC)
        static_cast<SigrokSource*>(data)->collect(
            *static_cast<const sr_datafeed_logic*>(packet->payload));
}

void SigrokSource::mapUnits(std::uint64_t unitSize) {
    unitBytes_.clear();
    for (std::size_t n = 0; n < bits_.size(); ++n) {
        const auto bit = static_cast<std::uint64_t>(bits_[n]);
        if (bit / 8 >= unitSize) continue;
        auto byte = std::find_if(unitBytes_.begin(), unitBytes_.end(),
                                 [&](const auto& entry) { return entry.first == bit / 8; });
        if (byte == unitBytes_.end()) {
            unitBytes_.push_back({bit / 8, {}});
            byte = std::prev(unitBytes_.end());
        }
        for (unsigned value = 0; value < 256; ++value)
            if ((value >> (bit % 8)) & 1) byte->second[value] |= static_cast<std::uint8_t>(1u << n);
    }
    mappedUnit_ = unitSize;
    // Channels 1..8 in one-byte units, the usual frame, are copied as they come.
    identical_ = unitSize == 1 && unitBytes_.size() == 1;
    for (unsigned value = 0; identical_ && value < 256; ++value)
        identical_ = unitBytes_.front().second[value] == value;
}

void SigrokSource::collect(const sr_datafeed_logic& logic) {
    const auto* bytes = static_cast<const std::uint8_t*>(logic.data);
    const std::uint64_t unit = logic.unitsize;
    if (unit == 0) return;
    if (unit != mappedUnit_) mapUnits(unit);
    const std::uint64_t count = std::min(logic.length / unit, wanted_ - taken_);
    // Packets after a full frame, until the stop takes effect.
    if (count == 0) return;
    const std::size_t first = collected_.size();
    collected_.resize(first + count);
    std::uint8_t* out = collected_.data() + first;
    if (identical_) {
        std::memcpy(out, bytes, count);
    } else if (unitBytes_.size() == 1) {
        const auto& [offset, samples] = unitBytes_.front();
        for (std::uint64_t i = 0; i < count; ++i) out[i] = samples[bytes[i * unit + offset]];
    } else {
        for (std::uint64_t i = 0; i < count; ++i) {
            std::uint8_t sample = 0;
            for (const auto& [offset, samples] : unitBytes_)
                sample |= samples[bytes[i * unit + offset]];
            out[i] = sample;
        }
    }
    taken_ += count;
    if (collected_.size() >= kPieceSamples ||
        std::chrono::steady_clock::now() - handedOn_ >= kPieceInterval)
        handOn();
    // A device that ignores the sample limit is stopped here.
    if (taken_ == wanted_ && !full_) {
        full_ = true;
        sr_session_stop(session_);
    }
}

void SigrokSource::handOn() {
    handedOn_ = std::chrono::steady_clock::now();
    if (collected_.empty()) return;
    std::vector<std::uint8_t> samples = std::move(collected_);
    collected_ = {};
    collected_.reserve(std::min<std::uint64_t>(wanted_ - taken_, kPieceSamples));
    (*piece_)(FramePiece{std::move(samples), rate_});
}

void SigrokSource::closeDevice() {
    if (session_) {
        sr_session_destroy(session_);
        session_ = nullptr;
    }
    if (trigger_) {
        sr_trigger_free(trigger_);
        trigger_ = nullptr;
    }
    if (sdi_) {
        sr_dev_close(sdi_);
        sdi_ = nullptr;
    }
}

SigrokLibrary::SigrokLibrary() {
    // Warnings of drivers that find nothing are no news to the user.
    sr_log_loglevel_set(SR_LOG_ERR);
    if (int status = sr_init(&context_); status != SR_OK) {
        context_ = nullptr;
        initError_ = errorText(status);
    }
}

SigrokLibrary::~SigrokLibrary() {
    if (context_) sr_exit(context_);
}

GSList* SigrokLibrary::rescan(sr_dev_driver* driver) {
    if (!initialised_.count(driver)) {
        if (sr_driver_init(context_, driver) != SR_OK) return nullptr;
        initialised_.insert(driver);
    }
    for (SigrokSource* source : sources_) source->closeDevice();
    sr_dev_clear(driver);
    return sr_driver_scan(driver, nullptr);
}

GSList* SigrokLibrary::rescan(const std::string& driverName, sr_dev_driver** driver) {
    *driver = nullptr;
    for (sr_dev_driver** d = sr_driver_list(context_); d && *d; ++d)
        if (driverName == (*d)->name) *driver = *d;
    return *driver ? rescan(*driver) : nullptr;
}

std::vector<DeviceInfo> SigrokLibrary::scan(const std::string& driver, std::string& error) {
    std::lock_guard lock(lock_);
    if (!initError_.empty()) {
        error = initError_;
        return {};
    }
    std::vector<DeviceInfo> devices;
    for (sr_dev_driver** d = sr_driver_list(context_); d && *d; ++d) {
        if (!driver.empty() && driver != (*d)->name) continue;
        GSList* found = rescan(*d);
        for (GSList* l = found; l; l = l->next) {
            auto* sdi = static_cast<sr_dev_inst*>(l->data);
            DeviceInfo info{(*d)->name, deviceName(sdi), connectionOf(sdi), {}, rateChoices(sdi)};
            for (const sr_channel* channel : logicChannels(sdi))
                info.channels.emplace_back(channel->name);
            if (!info.channels.empty()) devices.push_back(std::move(info));
        }
        g_slist_free(found);
    }
    return devices;
}

std::unique_ptr<AcquisitionSource> SigrokLibrary::openSource(const DeviceInfo& device) {
    return std::make_unique<SigrokSource>(*this, device);
}

} // namespace

extern "C" __attribute__((visibility("default"))) DeviceLibrary* scopeDeviceLibrary() {
    static SigrokLibrary library;
    return &library;
}

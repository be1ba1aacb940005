// The decoding engine over libsigrokdecode. The library is initialised at the first call that
// needs a decoder, not when the module is loaded.
#include "decoding_engine.h"

#include <libsigrokdecode/libsigrokdecode.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include <unistd.h>

namespace {

// Samples handed to the library at a time; between two the caller may stop the run.
constexpr std::uint64_t kChunkSamples = 1 << 16;

// A hash table of names to floating-reference-sunk variants, as the library takes them.
struct VariantTable {
    // The table owns its keys and values: destroying it, or replacing an entry, frees the key with
    // g_free and drops one reference to the value.
    VariantTable()
        : table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free,
                                      reinterpret_cast<GDestroyNotify>(g_variant_unref))) {}
    ~VariantTable() { g_hash_table_destroy(table); }
    // A copy would share the pointer, and the table would be destroyed twice.
    VariantTable(const VariantTable&) = delete;
    VariantTable& operator=(const VariantTable&) = delete;
    // Takes over a floating variant: sinking it gives the table the reference it later drops. The
    // key is duplicated with g_strdup because the table releases it with g_free. Inserting a key
    // again replaces its value.
    void insert(const std::string& key, GVariant* value) {
        g_hash_table_insert(table, g_strdup(key.c_str()), g_variant_ref_sink(value));
    }
    GHashTable* table;
};

// Ending a session joins the decoders' threads, which may still give output as they stop.
struct Session {
    Session() { srd_session_new(&session); }
    ~Session() { close(); }
    // May be called more than once. A run closes the session early to collect the last output, and
    // the destructor then finds a null pointer and does nothing.
    void close() {
        if (session) srd_session_destroy(session);
        session = nullptr;
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    srd_session* session = nullptr;
};

// Strings are read directly because g_variant_print would put them in quotes: the text none would
// come out as 'none' and no longer match what a user types. Other types are printed without a type
// prefix, so an int64 of 19200 gives "19200".
std::string variantText(GVariant* value) {
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
        return g_variant_get_string(value, nullptr);
    gchar* text = g_variant_print(value, FALSE);
    std::string result = text;
    g_free(text);
    return result;
}

// The option's value in the type of its default; null when the text is not of that type.
GVariant* optionValue(const srd_decoder_option& option, const std::string& text) {
    char* end = nullptr;
    // Cleared because strtoll and strtod report a value out of range through errno and leave it
    // alone on success.
    errno = 0;
    if (g_variant_is_of_type(option.def, G_VARIANT_TYPE_INT64)) {
        const long long number = std::strtoll(text.c_str(), &end, 0);
        if (text.empty() || *end != '\0' || errno != 0) return nullptr;
        // The variant returned is floating, here and below. It has to be sunk by whoever receives
        // it: VariantTable::insert does so for an accepted value, and newInstance for a refused
        // one.
        return g_variant_new_int64(number);
    }
    if (g_variant_is_of_type(option.def, G_VARIANT_TYPE_DOUBLE)) {
        const double number = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || errno != 0) return nullptr;
        return g_variant_new_double(number);
    }
    // A default of any other type makes the value a string, a conversion that cannot fail. Whether
    // the string is permitted is left to allowedValue.
    return g_variant_new_string(text.c_str());
}

// Runs decoders through the library and describes them. The library is started on demand: looking
// up a decoder goes through load, which calls initialise, and listing them calls initialise
// directly. The library's error messages gather in one log shared by all calls, so a call clears
// it before the step whose messages matter and takes them afterwards through failure. A run feeds
// the samples from the calling thread, while the decoders' threads write into the result through a
// Collector.
class SrdEngine : public DecodingEngine {
public:
    ~SrdEngine() override {
        // srd_exit is the counterpart of a successful srd_init, so it is left out when the library
        // was not started.
        if (initialised_) srd_exit();
    }

    bool channels(const DecoderStack& stack, std::vector<DecoderChannel>& channels,
                  std::string& error) override {
        if (stack.empty()) {
            error = "The decoder stack is empty";
            return false;
        }
        // The first decoder of the stack is the one that reads the samples, so its pins are the
        // ones to be assigned.
        const srd_decoder* decoder = load(stack.front().id, error);
        if (!decoder) return false;
        channels = channelsOf(*decoder);
        return true;
    }

    bool decoders(std::vector<DecoderInfo>& decoders, std::string& error) override {
        if (!initialise(error)) return false;
        log_.clear();
        srd_decoder_load_all();
        // A decoder that does not load is left out; the others are still there.
        log_.clear();
        // Emptied after the library has started, so a failed start leaves the caller's list
        // untouched.
        decoders.clear();
        for (const GSList* l = srd_decoder_list(); l; l = l->next)
            decoders.push_back(decoderInfo(*static_cast<const srd_decoder*>(l->data)));
        // Sorting by id makes the order independent of the order in which the library loaded the
        // decoders.
        std::sort(decoders.begin(), decoders.end(),
                  [](const DecoderInfo& a, const DecoderInfo& b) { return a.id < b.id; });
        return true;
    }

    bool describe(const std::string& id, DecoderInfo& info, std::string& error) override {
        const srd_decoder* decoder = load(id, error);
        if (!decoder) return false;
        info = decoderInfo(*decoder);
        return true;
    }

    // The order of the steps matters: instances are created and stacked, then given channels and
    // the sample rate; the store and the callbacks are ready before the session starts; and the
    // session is closed before the log and the result are read. A failure returns early with an
    // error and without setting ok. A run stopped by the caller still goes through the closing
    // steps, so it keeps what was decoded and can end with both stopped and ok set.
    DecodeResult decode(const DecodeRequest& request, const DecodeProgress& progress) override {
        DecodeResult result;
        // Declared before the session, so that they outlive its threads, which write into them
        // until it is closed.
        std::vector<srd_decoder_inst*> instances;
        // The collector points to the vector while it is still empty. Its callbacks come after the
        // session has started, when the vector is complete and no longer changes.
        Collector collector{&instances, request.firstSample, &result, {}};
        Session session;
        if (!session.session) {
            result.error = "The decoder session could not be created";
            return result;
        }
        for (const StackDecoder& decoder : request.stack) {
            srd_decoder_inst* instance = newInstance(session.session, decoder, result.error);
            // Returning here is enough to clean up: destroying the session also releases the
            // instances already made in it.
            if (!instance) return result;
            if (!instances.empty()) {
                // The stack is listed from the bottom up, so the instance added last is the one
                // that feeds this one. The match is checked before they are joined, which lets the
                // message name both decoders.
                srd_decoder_inst* below = instances.back();
                if (!takesOutputOf(instance->decoder, below->decoder)) {
                    result.error = "Decoder " + decoder.id + " cannot take the output of " +
                                   below->decoder->id;
                    return result;
                }
                srd_inst_stack(session.session, below, instance);
            }
            instances.push_back(instance);
        }
        if (instances.empty()) {
            result.error = "The decoder stack is empty";
            return result;
        }
        // The bottom instance alone gets channels; those above it take their input from the
        // decoder below.
        if (!assignChannels(instances.front(), request.channels, result.error)) return result;
        // Given to the instances that exist, so only now.
        srd_session_metadata_set(session.session, SRD_CONF_SAMPLERATE,
                                 g_variant_new_uint64(request.clockHz));

        // Built in the order of the instances, so that the number Collector::position gives is
        // also the decoder's index in the store.
        std::vector<StoreDecoder> decoders;
        for (const srd_decoder_inst* instance : instances)
            decoders.push_back(storeDecoder(decoderInfo(*instance->decoder)));
        result.annotations = AnnotationStore(std::move(decoders));
        // The classes are chosen before a decoder can run, since the annotation callback reads the
        // choice without a lock.
        if (!result.annotations.select(request.annotations, result.error)) return result;
        srd_pd_output_callback_add(session.session, SRD_OUTPUT_ANN, &Collector::annotation,
                                   &collector);
        srd_pd_output_callback_add(session.session, SRD_OUTPUT_BINARY, &Collector::binary,
                                   &collector);
        // Messages left from the setup are dropped, because any text found in the log after the
        // run counts as a failure of the run.
        log_.clear();
        if (srd_session_start(session.session) != SRD_OK) {
            result.error = failure("The decoders could not be started");
            return result;
        }
        const std::uint64_t total = request.samples.size();
        // With 150000 samples the chunks are 65536, 65536 and 18928, and progress is called with
        // 0, 65536 and 131072. It is not called with the full total, and an empty capture skips
        // the loop altogether.
        for (std::uint64_t done = 0; done < total;) {
            if (progress && !progress(done, total)) {
                result.stopped = true;
                break;
            }
            const std::uint64_t count = std::min(kChunkSamples, total - done);
            // The library counts from 0; the collector moves the output into place.
            if (srd_session_send(session.session, done, done + count, request.samples.data() + done,
                                 count, 1) != SRD_OK) {
                result.error = failure("The decoder failed");
                return result;
            }
            done += count;
        }
        // What the decoders give as they are stopped belongs to the run too.
        session.close();
        // A decoder whose code fails only logs why, and the run goes on without its output.
        if (!log_.empty()) {
            result.error = failure("The decoder failed");
            return result;
        }
        // The decoders' threads have ended by now, so nothing can be added after this call and no
        // lock is needed.
        result.annotations.finish();
        result.ok = true;
        return result;
    }

private:
    // Required pins come first and optional ones after them, each group in the library's order.
    // The last field tells them apart: true for an optional pin.
    static std::vector<DecoderChannel> channelsOf(const srd_decoder& decoder) {
        std::vector<DecoderChannel> channels;
        for (GSList* l = decoder.channels; l; l = l->next) {
            auto* channel = static_cast<const srd_channel*>(l->data);
            channels.push_back({channel->id, channel->name, false});
        }
        for (GSList* l = decoder.opt_channels; l; l = l->next) {
            auto* channel = static_cast<const srd_channel*>(l->data);
            channels.push_back({channel->id, channel->name, true});
        }
        return channels;
    }

    static std::vector<std::string> texts(GSList* list) {
        std::vector<std::string> result;
        for (GSList* l = list; l; l = l->next)
            result.emplace_back(static_cast<const char*>(l->data));
        return result;
    }

    // A decoder as it declares itself; classes and binary classes are (id, description) pairs.
    static DecoderInfo decoderInfo(const srd_decoder& decoder) {
        DecoderInfo info;
        info.id = decoder.id;
        // A missing name falls back to the id, and a missing long name to the result of that, so
        // neither is left empty when the id is not.
        info.name = decoder.name ? decoder.name : decoder.id;
        info.longName = decoder.longname ? decoder.longname : info.name;
        info.description = decoder.desc ? decoder.desc : "";
        info.channels = channelsOf(decoder);
        for (GSList* l = decoder.options; l; l = l->next) {
            auto* option = static_cast<const srd_decoder_option*>(l->data);
            DecoderOptionInfo entry;
            entry.id = option->id;
            entry.description = option->desc ? option->desc : "";
            // The type is read from the default value, as optionValue does when it converts a
            // text. A default that is neither int64 nor double leaves the entry's initial type in
            // place.
            if (g_variant_is_of_type(option->def, G_VARIANT_TYPE_INT64))
                entry.type = DecoderOptionInfo::Type::Integer;
            else if (g_variant_is_of_type(option->def, G_VARIANT_TYPE_DOUBLE))
                entry.type = DecoderOptionInfo::Type::Real;
            // Defaults and permitted values go through the same conversion, so a default can be
            // compared as text with the entries of the list.
            entry.defaultValue = variantText(option->def);
            for (GSList* v = option->values; v; v = v->next)
                entry.values.push_back(variantText(static_cast<GVariant*>(v->data)));
            info.options.push_back(std::move(entry));
        }
        for (GSList* l = decoder.annotations; l; l = l->next) {
            auto* pair = static_cast<char**>(l->data);
            info.classes.push_back({pair[0], pair[1] ? pair[1] : ""});
        }
        for (GSList* l = decoder.annotation_rows; l; l = l->next) {
            auto* row = static_cast<const srd_decoder_annotation_row*>(l->data);
            AnnotationRowInfo entry{row->id, row->desc ? row->desc : "", {}};
            // The list holds the class numbers in the pointers themselves, so the pointers are
            // converted and must not be followed.
            for (GSList* c = row->ann_classes; c; c = c->next)
                entry.classes.push_back(static_cast<std::uint16_t>(GPOINTER_TO_INT(c->data)));
            info.rows.push_back(std::move(entry));
        }
        for (GSList* l = decoder.binary; l; l = l->next)
            info.binaryClasses.emplace_back(static_cast<char**>(l->data)[0]);
        info.inputs = texts(decoder.inputs);
        info.outputs = texts(decoder.outputs);
        return info;
    }

    // Takes its argument by value in order to move the parts out. The caller passes a temporary,
    // so no other copy is emptied.
    static StoreDecoder storeDecoder(DecoderInfo info) {
        return {std::move(info.id), std::move(info.name), std::move(info.classes),
                std::move(info.rows)};
    }

    // Gathers the annotations and the last decoder's binary blocks, from the library's decoder
    // threads.
    struct Collector {
        // In stack order, bottom first; owned by the run.
        const std::vector<srd_decoder_inst*>* instances;
        // Added to the positions the library reports: with a first sample of 1000, output at 20 to
        // 35 is stored at 1020 to 1035.
        std::uint64_t firstSample;
        DecodeResult* result;
        // Guards additions to the result, as the callbacks may come from several decoder threads.
        std::mutex mutex;

        // The decoder's level in the stack, 0 at the bottom. An instance that is not in the list
        // would give the size of the list.
        unsigned position(const srd_decoder_inst* instance) const {
            const auto at = std::find(instances->begin(), instances->end(), instance);
            return static_cast<unsigned>(at - instances->begin());
        }

        // The name of the index-th class of a decoder's list of (name, description) pairs.
        static const char* className(GSList* classes, int index) {
            // g_slist_nth_data gives null past the end of the list, which becomes an empty name.
            auto* names = static_cast<char**>(g_slist_nth_data(classes, index));
            return names ? names[0] : "";
        }

        static void annotation(srd_proto_data* data, void* context) {
            auto* self = static_cast<Collector*>(context);
            const auto* annotation = static_cast<const srd_proto_data_annotation*>(data->data);
            const unsigned decoder = self->position(data->pdo->di);
            const auto annotationClass = static_cast<unsigned>(annotation->ann_class);
            // The choice of classes is fixed while the decoders run, so it needs no lock.
            if (!self->result->annotations.kept(decoder, annotationClass)) return;
            // Views of the library's strings, gathered without copying. The list ends with a null
            // pointer, and texts after the sixteenth are left out.
            std::string_view texts[16];
            std::size_t count = 0;
            for (char** text = annotation->ann_text; text && *text && count < std::size(texts);
                 ++text)
                texts[count++] = *text;
            // Taken after the class has been tested and the texts gathered, so threads wait for
            // each other just while the store is changed.
            std::lock_guard lock(self->mutex);
            self->result->annotations.add(
                decoder, annotationClass, self->firstSample + data->start_sample,
                self->firstSample + data->end_sample, std::span(texts, count));
        }

        static void binary(srd_proto_data* data, void* context) {
            auto* self = static_cast<Collector*>(context);
            const auto* binary = static_cast<const srd_proto_data_binary*>(data->data);
            srd_decoder_inst* instance = data->pdo->di;
            // The listing reads only the last decoder's.
            if (instance != self->instances->back()) return;
            std::lock_guard lock(self->mutex);
            // When the selection keeps no blocks, the output is dropped before an entry is built
            // for it.
            if (!self->result->annotations.keepsBlocks()) return;
            DecodeBinary entry{self->firstSample + data->start_sample,
                               self->firstSample + data->end_sample,
                               self->position(instance),
                               className(instance->decoder->binary, binary->bin_class),
                               {binary->data, binary->data + binary->size}};
            self->result->binaries.push_back(std::move(entry));
        }
    };

    // The library's error messages; the decoders of a stack log from threads of their own.
    class ErrorLog {
    public:
        // Messages are joined with line breaks, with none before the first, so the text can follow
        // a heading as it is.
        void add(const char* text) {
            std::lock_guard lock(mutex_);
            if (!text_.empty()) text_ += '\n';
            text_ += text;
        }
        bool empty() {
            std::lock_guard lock(mutex_);
            return text_.empty();
        }
        void clear() { take(); }
        // Reads and empties the log under one lock, so a message from another thread lands either
        // in the returned text or in the log for the next call, and none is lost between the two
        // steps.
        std::string take() {
            std::lock_guard lock(mutex_);
            return std::exchange(text_, {});
        }

    private:
        std::mutex mutex_;
        std::string text_;
    };

    // Called by the library through a plain function pointer, hence static with the log as its
    // context. Higher levels are less severe, so whatever lies above the error level is dropped. A
    // message longer than 1023 characters is cut to fit the buffer.
    static int logMessage(void* context, int level, const char* format, va_list args) {
        if (level > SRD_LOG_ERR) return SRD_OK;
        char text[1024];
        std::vsnprintf(text, sizeof text, format, args);
        static_cast<ErrorLog*>(context)->add(text);
        return SRD_OK;
    }

    bool initialise(std::string& error) {
        if (initialised_) return true;
        srd_log_loglevel_set(SRD_LOG_ERR);
        // Set before srd_init, so that the messages of a failed start reach the log and the error
        // text.
        srd_log_callback_set(&SrdEngine::logMessage, &log_);
        const int status = srd_init(nullptr);
        if (status != SRD_OK) {
            error = failure(std::string("The decoder library could not start: ") +
                            srd_strerror(status));
            return false;
        }
        // Set on success alone, so after a failed start the next call tries again.
        initialised_ = true;
        return true;
    }

    // What went wrong, with the library's own error messages when it gave any.
    std::string failure(const std::string& what) {
        // Taking the log empties it, so a message appears in one error and does not return in a
        // later one.
        const std::string log = log_.take();
        return log.empty() ? what : what + ":\n" + log;
    }

    // Looks among the decoders already loaded first, and reads the disk just for a new one. An id
    // that is not installed and a decoder that fails to load give the same error, without the
    // library's messages. The decoder returned belongs to the library and is not to be freed.
    const srd_decoder* load(const std::string& id, std::string& error) {
        if (!initialise(error)) return nullptr;
        if (const srd_decoder* decoder = srd_decoder_get_by_id(id.c_str())) return decoder;
        log_.clear();
        if (!installedDecoder(id) || srd_decoder_load(id.c_str()) != SRD_OK) {
            log_.clear();
            error = "Unknown decoder \"" + id + "\"";
            return nullptr;
        }
        // Loading returns a status and not the decoder, so it is looked up once more.
        return srd_decoder_get_by_id(id.c_str());
    }

    // Loading imports a module of the interpreter by that name and so runs its code: only a
    // decoder folder of the library's search paths may be named, never another module.
    static bool installedDecoder(const std::string& id) {
        // With just lower-case letters, digits and underscores allowed, an id holds no slash or
        // dot, and the path built from it below stays one folder under a search path. "../uart"
        // and "os.path" are refused here.
        if (id.empty() || !std::all_of(id.begin(), id.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
            }))
            return false;
        GSList* paths = srd_searchpaths_get();
        bool found = false;
        for (GSList* l = paths; l && !found; l = l->next) {
            // The folder "/dir" and the id "uart" give "/dir/uart/pd.py". The inner parentheses
            // make a std::string first, as two plain character pointers cannot be added.
            const std::string file = static_cast<const char*>(l->data) + ("/" + id) + "/pd.py";
            found = ::access(file.c_str(), R_OK) == 0;
        }
        // Both the list and the strings in it belong to the caller, so they are freed together.
        g_slist_free_full(paths, g_free);
        return found;
    }

    // Checks each option here before the library sees it, so that the error can name the option
    // and list what is possible. Options the stack does not name are not put in the table. The
    // table is released on every way out, and with it the values it took over.
    srd_decoder_inst* newInstance(srd_session* session, const StackDecoder& decoder,
                                  std::string& error) {
        const srd_decoder* known = load(decoder.id, error);
        if (!known) return nullptr;
        VariantTable options;
        for (const auto& [name, text] : decoder.options) {
            const srd_decoder_option* option = findOption(known, name);
            if (!option) {
                error = "Decoder " + decoder.id + " has no option \"" + name + "\"" +
                        optionNames(known);
                return nullptr;
            }
            GVariant* value = optionValue(*option, text);
            if (!value || !allowedValue(*option, value)) {
                // A value that parsed but is not permitted is still floating and has no owner.
                // Sinking it and then dropping that reference frees it.
                if (value) g_variant_unref(g_variant_ref_sink(value));
                error = "Decoder " + decoder.id + ": \"" + text + "\" is no value of option " +
                        name + allowedValues(*option);
                return nullptr;
            }
            options.insert(name, value);
        }
        // Cleared so that the error below carries just the messages of this creation.
        log_.clear();
        srd_decoder_inst* instance = srd_inst_new(session, decoder.id.c_str(), options.table);
        if (!instance) error = failure("Decoder " + decoder.id + " refused its options");
        return instance;
    }

    static const srd_decoder_option* findOption(const srd_decoder* decoder,
                                                const std::string& name) {
        for (GSList* l = decoder->options; l; l = l->next) {
            auto* option = static_cast<const srd_decoder_option*>(l->data);
            if (name == option->id) return option;
        }
        return nullptr;
    }

    // The ending of an error message: "; its options are a, b", or "; it has none" for a decoder
    // without options.
    static std::string optionNames(const srd_decoder* decoder) {
        std::string names;
        for (GSList* l = decoder->options; l; l = l->next)
            names += (names.empty() ? "; its options are " : ", ") +
                     std::string(static_cast<const srd_decoder_option*>(l->data)->id);
        return names.empty() ? "; it has none" : names;
    }

    static bool allowedValue(const srd_decoder_option& option, GVariant* value) {
        // Without a list of values, any value of the right type will do.
        if (!option.values) return true;
        for (GSList* l = option.values; l; l = l->next)
            if (g_variant_equal(static_cast<GVariant*>(l->data), value)) return true;
        return false;
    }

    // Gives "; one of a, b" for the end of an error message, or nothing when the option has no
    // list.
    static std::string allowedValues(const srd_decoder_option& option) {
        std::string values;
        for (GSList* l = option.values; l; l = l->next)
            values += (values.empty() ? "; one of " : ", ") +
                      variantText(static_cast<GVariant*>(l->data));
        return values;
    }

    // One name shared by the inputs above and the outputs below is enough. A decoder that declares
    // no outputs can have nothing stacked on it.
    static bool takesOutputOf(const srd_decoder* upper, const srd_decoder* lower) {
        for (GSList* in = upper->inputs; in; in = in->next)
            for (GSList* out = lower->outputs; out; out = out->next)
                if (g_strcmp0(static_cast<const char*>(in->data),
                              static_cast<const char*>(out->data)) == 0)
                    return true;
        return false;
    }

    static bool assignChannels(srd_decoder_inst* instance,
                               const std::vector<ChannelAssignment>& assignments,
                               std::string& error) {
        const srd_decoder* decoder = instance->decoder;
        VariantTable channels;
        // When a pin is assigned twice, the later assignment replaces the earlier one in the
        // table.
        for (const ChannelAssignment& assignment : assignments)
            channels.insert(assignment.id, g_variant_new_int32(static_cast<int>(assignment.bit)));
        // Just the required pins must be present; optional ones may stay unassigned. Testing them
        // before the library is called lets the message name the pin that lacks a channel.
        for (GSList* l = decoder->channels; l; l = l->next) {
            auto* channel = static_cast<const srd_channel*>(l->data);
            if (!g_hash_table_contains(channels.table, channel->id)) {
                error = std::string("Pin ") + channel->name + " of decoder " + decoder->id +
                        " has no channel";
                return false;
            }
        }
        if (srd_inst_channel_set_all(instance, channels.table) != SRD_OK) {
            error = std::string("Decoder ") + decoder->id + " refused its channels";
            return false;
        }
        return true;
    }

    bool initialised_ = false;
    // The library holds the address of this log from initialise on, so the engine must stay where
    // it was created.
    ErrorLog log_;
};

} // namespace

// C linkage keeps the function's name unmangled, so it can be found by that name in a loaded
// module. The caller owns the engine and has to delete it; creating it does not start the library.
extern "C" DecodingEngine* scopeCreateDecodingEngine() {
    return new SrdEngine;
}

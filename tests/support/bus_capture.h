// Captures of serial buses drawn sample by sample, for decoding tests: each line is one bit
// of the sample bytes, every phase of a bit lasts a fixed number of samples.
#pragma once

#include <cstdint>
#include <vector>

class BusCapture {
public:
    explicit BusCapture(std::uint8_t idle, unsigned phase = 4) : level_(idle), phase_(phase) {
        hold(4);
    }

    // Sets or clears the lines of mask, then holds them for one phase.
    void set(std::uint8_t mask, bool high) {
        level_ = high ? level_ | mask : level_ & ~mask;
        hold(1);
    }
    void hold(unsigned phases) { samples_.insert(samples_.end(), phases * phase_, level_); }

    const std::vector<std::uint8_t>& samples() const { return samples_; }

private:
    std::uint8_t level_;
    unsigned phase_;
    std::vector<std::uint8_t> samples_;
};

// I2C with SCL on bit 0 and SDA on bit 1.
class I2cCapture {
public:
    static constexpr std::uint8_t kScl = 1, kSda = 2;
    I2cCapture() : bus_(kScl | kSda) {}

    void start() {
        bus_.set(kSda, true);
        bus_.set(kScl, true);
        bus_.set(kSda, false);
        bus_.set(kScl, false);
    }
    void stop() {
        bus_.set(kSda, false);
        bus_.set(kScl, true);
        bus_.set(kSda, true);
        bus_.hold(4);
    }
    // Eight bits, most significant first, then the acknowledge bit (low: ACK).
    void byte(std::uint8_t value, bool ack = true) {
        for (int bit = 7; bit >= 0; --bit) clock((value >> bit) & 1);
        clock(!ack);
    }
    // One 24xx write: address byte, word address bytes, then the data.
    void write(std::uint8_t device, const std::vector<std::uint8_t>& wordAddress,
               const std::vector<std::uint8_t>& data) {
        start();
        byte(static_cast<std::uint8_t>(device << 1));
        for (std::uint8_t b : wordAddress) byte(b);
        for (std::uint8_t b : data) byte(b);
        stop();
    }
    // One 24xx random (or sequential) read: the word address written, a repeated start, then
    // the data read with the last byte not acknowledged.
    void read(std::uint8_t device, const std::vector<std::uint8_t>& wordAddress,
              const std::vector<std::uint8_t>& data) {
        start();
        byte(static_cast<std::uint8_t>(device << 1));
        for (std::uint8_t b : wordAddress) byte(b);
        start();
        byte(static_cast<std::uint8_t>(device << 1 | 1));
        for (std::size_t i = 0; i < data.size(); ++i) byte(data[i], i + 1 < data.size());
        stop();
    }
    const std::vector<std::uint8_t>& samples() const { return bus_.samples(); }

private:
    void clock(bool high) {
        bus_.set(kSda, high);
        bus_.set(kScl, true);
        bus_.set(kScl, false);
    }
    BusCapture bus_;
};

// SPI mode 0 with CLK on bit 0, MISO on bit 1, MOSI on bit 2 and CS# on bit 3.
class SpiCapture {
public:
    static constexpr std::uint8_t kClk = 1, kMiso = 2, kMosi = 4, kCs = 8;
    SpiCapture() : bus_(kCs) {}

    // One transfer with CS# low: each MOSI byte clocked out with the MISO byte at its index.
    void transfer(const std::vector<std::uint8_t>& mosi, const std::vector<std::uint8_t>& miso) {
        bus_.set(kCs, false);
        for (std::size_t i = 0; i < mosi.size(); ++i) {
            for (int bit = 7; bit >= 0; --bit) {
                bus_.set(kMosi, (mosi[i] >> bit) & 1);
                bus_.set(kMiso, i < miso.size() && ((miso[i] >> bit) & 1));
                bus_.set(kClk, true);
                bus_.set(kClk, false);
            }
        }
        bus_.set(kCs, true);
        bus_.hold(4);
    }
    // A flash READ (0x03) of data from a 24-bit address.
    void flashRead(std::uint32_t address, const std::vector<std::uint8_t>& data) {
        std::vector<std::uint8_t> mosi = {0x03, std::uint8_t(address >> 16),
                                          std::uint8_t(address >> 8), std::uint8_t(address)};
        std::vector<std::uint8_t> miso(4, 0xFF);
        mosi.resize(4 + data.size(), 0xFF);
        miso.insert(miso.end(), data.begin(), data.end());
        transfer(mosi, miso);
    }
    const std::vector<std::uint8_t>& samples() const { return bus_.samples(); }

private:
    BusCapture bus_;
};

// Microwire with CS on bit 0, SK on bit 1, SI on bit 2 and SO on bit 3, to a 93xx EEPROM of
// addressBits address bits and wordBits bits a word. Each instruction is one transfer with CS
// high: the start bit, the opcode, the address, then the words, all most significant bit first.
class MicrowireCapture {
public:
    static constexpr std::uint8_t kCs = 1, kSk = 2, kSi = 4, kSo = 8;
    MicrowireCapture(unsigned addressBits, unsigned wordBits)
        : addressBits_(addressBits), wordBits_(wordBits), bus_(0) {}

    // READ (10): the words come on SO, from the address on.
    void read(unsigned address, const std::vector<unsigned>& words) {
        begin(0b10, address);
        for (unsigned word : words)
            for (int bit = int(wordBits_) - 1; bit >= 0; --bit) clock(false, (word >> bit) & 1);
        end();
    }
    // WRITE (01) of one word, on SI.
    void write(unsigned address, unsigned word) {
        begin(0b01, address);
        for (int bit = int(wordBits_) - 1; bit >= 0; --bit) clock((word >> bit) & 1, false);
        end();
    }
    // EWEN (00 11...): no address, no data.
    void writeEnable() {
        begin(0b00, 0b11u << (addressBits_ - 2));
        end();
    }
    const std::vector<std::uint8_t>& samples() const { return bus_.samples(); }

private:
    void begin(unsigned opcode, unsigned address) {
        bus_.set(kCs, true);
        clock(true, false);
        for (int bit = 1; bit >= 0; --bit) clock((opcode >> bit) & 1, false);
        for (int bit = int(addressBits_) - 1; bit >= 0; --bit) clock((address >> bit) & 1, false);
    }
    void end() {
        bus_.set(kCs, false);
        bus_.set(kSi | kSo, false);
        bus_.hold(4);
    }
    // The chip takes SI on the rising edge of SK; SO is read before the falling one.
    void clock(bool si, bool so) {
        bus_.set(kSi, si);
        bus_.set(kSo, so);
        bus_.set(kSk, true);
        bus_.set(kSk, false);
    }
    unsigned addressBits_, wordBits_;
    BusCapture bus_;
};

// 8N1 serial text on bit 0, `phase` samples a bit.
inline std::vector<std::uint8_t> uartCapture(const std::vector<std::uint8_t>& bytes,
                                             unsigned phase) {
    BusCapture bus(1, phase);
    for (std::uint8_t byte : bytes) {
        bus.set(1, false);
        for (int bit = 0; bit < 8; ++bit) bus.set(1, (byte >> bit) & 1);
        bus.set(1, true);
    }
    bus.hold(4);
    return bus.samples();
}

// Classic CAN on bit 0 (1 recessive), `phase` samples a bit: data frames with an 11-bit
// identifier, bit-stuffed from the start of frame to the CRC, acknowledged by another node.
class CanCapture {
public:
    explicit CanCapture(unsigned phase) : bus_(1, phase) { bus_.hold(8); }

    void frame(unsigned id, const std::vector<std::uint8_t>& data) {
        std::vector<bool> bits = {false}; // start of frame
        auto field = [&bits](unsigned value, int width) {
            for (int bit = width - 1; bit >= 0; --bit) bits.push_back((value >> bit) & 1);
        };
        field(id, 11);
        field(0, 3); // RTR, IDE, r0
        field(static_cast<unsigned>(data.size()), 4);
        for (std::uint8_t byte : data) field(byte, 8);
        unsigned crc = 0;
        for (bool bit : bits) {
            const bool next = bit != bool((crc >> 14) & 1);
            crc = (crc << 1) & 0x7FFF;
            if (next) crc ^= 0x4599;
        }
        field(crc, 15);
        // After five equal bits comes one of the other level.
        int run = 0;
        bool last = true;
        for (bool bit : bits) {
            send(bit);
            run = bit == last ? run + 1 : 1;
            last = bit;
            if (run == 5) {
                send(!bit);
                last = !bit;
                run = 1;
            }
        }
        for (bool bit : {true, false, true}) send(bit); // CRC delimiter, ACK slot, ACK delimiter
        for (int i = 0; i < 10; ++i) send(true);        // end of frame, interframe space
    }
    const std::vector<std::uint8_t>& samples() const { return bus_.samples(); }

private:
    void send(bool bit) { bus_.set(1, bit); }
    BusCapture bus_;
};

// 1-Wire on bit 0 at 1 sample a microsecond: resets with a device's presence pulse, and bytes
// in time slots, least significant bit first (a 1 a short low pulse, a 0 a long one).
class OneWireCapture {
public:
    OneWireCapture() : bus_(1, 1) { bus_.hold(100); }

    void reset() {
        level(false, 500);
        level(true, 30);
        level(false, 120); // the device's presence
        level(true, 400);
    }
    void byte(std::uint8_t value) {
        for (int bit = 0; bit < 8; ++bit) {
            const bool one = (value >> bit) & 1;
            level(false, one ? 6 : 60);
            level(true, one ? 64 : 10);
        }
    }
    const std::vector<std::uint8_t>& samples() const { return bus_.samples(); }

private:
    void level(bool high, unsigned microseconds) {
        bus_.set(1, high);
        bus_.hold(microseconds - 1);
    }
    BusCapture bus_;
};

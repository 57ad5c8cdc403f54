/*
 * Prints an output document as compact JSON or turns it into a JSON tree. A document is a list of
 * fields in the order they were added, each a JSON value, a slice of an integer array owned
 * elsewhere, or a nested document. Write walks nested documents with a stack and sends the text
 * through Writer's buffer to the stream, while ToJson handles the same three kinds by recursion.
 * Both clip slices with Bounds and read the arrays only at that point, so the arrays must still be
 * alive then.
 */
#include "io/json_output.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string_view>
#include <utility>

namespace quorvane {
namespace {

// The text every output value is printed with: compact, bad UTF-8 replaced.
std::string Dump(const OutJson& value) {
    return value.dump(-1, ' ', false, OutJson::error_handler_t::replace);
}

// The entries a slice names that its array really holds, as [first, last].
std::pair<int64_t, int64_t> Bounds(const IntSlice& slice) {
    // A null array counts as empty: last is then at most -1 and first at least 0, so the callers'
    // loops never dereference it. For 5 entries, a slice -2..9 becomes 0..4.
    const int64_t size = slice.Values != nullptr ? static_cast<int64_t>(slice.Values->size()) : 0;
    return {std::max<int64_t>(slice.First, 0), std::min<int64_t>(slice.Last, size - 1)};
}

}  // namespace

// Collects the text in a fixed buffer and hands it to the stream a buffer at a time, so writing
// a document of millions of numbers costs neither a copy of it nor a call per number.
class OutDocument::Writer {
public:
    explicit Writer(std::ostream& out) : out_(out) {}
    ~Writer() { Flush(); }
    // A copy would write the same pending text a second time when destroyed.
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void Put(char c) {
        if (used_ == sizeof buffer_) {
            Flush();
        }
        buffer_[used_++] = c;
    }
    void Put(std::string_view text) {
        // Pending text must go out first to keep the order. With 65530 bytes used, a 10-byte text
        // flushes and then starts the buffer afresh; a text larger than the whole buffer goes
        // straight to the stream.
        if (text.size() > sizeof buffer_ - used_) {
            Flush();
            if (text.size() > sizeof buffer_) {
                out_.write(text.data(), static_cast<std::streamsize>(text.size()));
                return;
            }
        }
        std::copy(text.begin(), text.end(), buffer_ + used_);
        used_ += text.size();
    }
    void PutInt(int32_t value) {
        // With this much room to_chars cannot run out of space, so its error code needs no check.
        constexpr std::size_t kLongest = 11;  // "-2147483648"
        if (sizeof buffer_ - used_ < kLongest) {
            Flush();
        }
        used_ = static_cast<std::size_t>(std::to_chars(buffer_ + used_, buffer_ + sizeof buffer_, value).ptr - buffer_);
    }
    void Flush() {
        if (used_ > 0) {
            out_.write(buffer_, static_cast<std::streamsize>(used_));
            used_ = 0;
        }
    }

private:
    std::ostream& out_;
    char buffer_[1 << 16];
    std::size_t used_ = 0;
};

// Each key should be added once: Write prints a repeated key twice, whereas ToJson overwrites the
// earlier value.
OutDocument& OutDocument::Add(std::string key, OutJson value) {
    Field field;
    field.Key = std::move(key);
    field.Value = std::move(value);
    fields_.push_back(std::move(field));
    return *this;
}

OutDocument& OutDocument::Add(std::string key, IntSlice values) {
    Field field;
    field.Key = std::move(key);
    field.Type = Field::Kind::Ints;
    field.Ints = values;
    fields_.push_back(std::move(field));
    return *this;
}

OutDocument& OutDocument::Add(std::string key, OutDocument object) {
    Field field;
    field.Key = std::move(key);
    field.Type = Field::Kind::Object;
    field.Object = std::move(object);
    fields_.push_back(std::move(field));
    return *this;
}

OutDocument OutDocument::FromJson(const OutJson& object) {
    OutDocument doc;
    // Nested objects and arrays are copied whole as plain values, not made into Object or Ints
    // fields.
    for (const auto& item : object.items()) {
        doc.Add(item.key(), item.value());
    }
    return doc;
}

void OutDocument::Write(std::ostream& out) const {
    // Objects nest only a level or two, so the writer walks them with a small explicit stack.
    struct Frame {
        const OutDocument* Doc;
        std::size_t Next;
    };
    Writer w(out);
    std::vector<Frame> stack{{this, 0}};
    w.Put('{');
    while (!stack.empty()) {
        // This reference dies if the push_back below reallocates the stack, so Next is advanced
        // before that and top is not used afterwards.
        Frame& top = stack.back();
        if (top.Next == top.Doc->fields_.size()) {
            w.Put('}');
            stack.pop_back();
            continue;
        }
        const Field& field = top.Doc->fields_[top.Next];
        if (top.Next++ > 0) {
            w.Put(',');
        }
        // Dumping the key as a JSON string adds its quotes and escapes.
        w.Put(Dump(OutJson(field.Key)));
        w.Put(':');
        if (field.Type == Field::Kind::Object) {
            // The matching brace is written when the pushed frame runs out of fields; the parent
            // then resumes at its already advanced Next.
            w.Put('{');
            stack.push_back({&field.Object, 0});
        } else if (field.Type == Field::Kind::Ints) {
            const auto [first, last] = Bounds(field.Ints);
            w.Put('[');
            for (int64_t i = first; i <= last; ++i) {
                if (i > first) {
                    w.Put(',');
                }
                w.PutInt((*field.Ints.Values)[static_cast<std::size_t>(i)]);
            }
            w.Put(']');
        } else {
            w.Put(Dump(field.Value));
        }
    }
}

OutJson OutDocument::ToJson() const {
    // Without this a document with no fields would come out as null instead of {}.
    OutJson doc = OutJson::object();
    for (const Field& field : fields_) {
        switch (field.Type) {
            case Field::Kind::Value:
                doc[field.Key] = field.Value;
                break;
            case Field::Kind::Ints:
                doc[field.Key] = SliceJson(field.Ints);
                break;
            case Field::Kind::Object:
                doc[field.Key] = field.Object.ToJson();
                break;
        }
    }
    return doc;
}

OutJson SliceJson(const IntSlice& slice) {
    OutJson out = OutJson::array();
    const auto [first, last] = Bounds(slice);
    for (int64_t i = first; i <= last; ++i) {
        out.push_back((*slice.Values)[static_cast<std::size_t>(i)]);
    }
    return out;
}

}  // namespace quorvane

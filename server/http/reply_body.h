#pragma once

// The body of every reply: text made for the reply, or a web file sent from the server's shared
// copy of it or read from disk a piece at a time, so that no request copies a whole file. A
// Beast body type: text replies use it as a std::string.

#include <boost/beast/core/error.hpp>
#include <boost/beast/core/file.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace server {

// A file on disk sent as a body, read in pieces as the connection takes them.
struct FileSource {
    std::string path;
    std::uint64_t size = 0;
};

struct ReplyBody {
    struct value_type : std::string {
        using std::string::string;
        using std::string::operator=;
        value_type() = default;
        value_type(std::string text) : std::string(std::move(text)) {}
        std::shared_ptr<const std::string> shared; // sent instead of the text when set
        std::shared_ptr<const FileSource> file;    // sent instead of both when set
    };

    static std::uint64_t size(const value_type& body) {
        if (body.file) {
            return body.file->size;
        }
        return body.shared ? body.shared->size() : body.std::string::size();
    }

    class writer {
    public:
        using const_buffers_type = boost::asio::const_buffer;

        template <bool isRequest, class Fields>
        writer(const boost::beast::http::header<isRequest, Fields>&, const value_type& body)
            : body_(body) {}

        void init(boost::beast::error_code& ec) {
            ec = {};
            if (body_.file) {
                piece_ = std::make_unique<char[]>(kPiece);
                file_.emplace();
                file_->open(body_.file->path.c_str(), boost::beast::file_mode::scan, ec);
                left_ = body_.file->size;
            }
        }

        boost::optional<std::pair<const_buffers_type, bool>> get(boost::beast::error_code& ec) {
            ec = {};
            if (body_.file) {
                return read_piece(ec);
            }
            const std::string& text = body_.shared ? *body_.shared : body_;
            if (sent_ || text.empty()) {
                return boost::none;
            }
            sent_ = true;
            return {{boost::asio::const_buffer(text.data(), text.size()), false}};
        }

    private:
        boost::optional<std::pair<const_buffers_type, bool>>
        read_piece(boost::beast::error_code& ec) {
            if (left_ == 0) {
                return boost::none;
            }
            const std::size_t want = std::size_t(std::min<std::uint64_t>(left_, kPiece));
            const std::size_t got = file_->read(piece_.get(), want, ec);
            if (ec) {
                return boost::none;
            }
            if (got == 0) { // the file shrank under us: end the reply short rather than hang
                ec = boost::beast::http::error::short_read;
                return boost::none;
            }
            left_ -= got;
            return {{boost::asio::const_buffer(piece_.get(), got), left_ > 0}};
        }

        const value_type& body_;
        bool sent_ = false;
        std::optional<boost::beast::file> file_;
        std::uint64_t left_ = 0;
        static constexpr std::size_t kPiece = 64 * 1024;
        std::unique_ptr<char[]> piece_; // only for a file: text replies need none
    };
};

} // namespace server

// HTTPS with --tls-cert and --tls-key, checked by a client that verifies the certificate.

#include "server_fixture.h"
#include "test_certificate.h"

namespace {

using server_test::TempDir;

class Tls : public ::testing::Test {
protected:
    void SetUp() override {
        // The files must be written first, because the server is given only their paths. The
        // client comes last, since it needs the port of the started server.
        server_test::write_self_signed_certificate(cert_, key_);
        auto options = server_test::test_options(dir_);
        options.tls_cert_path = cert_;
        options.tls_key_path = key_;
        server_ = std::make_unique<server::ScoreServer>(options);
        server_->start();
        client_ = std::make_unique<httplib::SSLClient>("127.0.0.1", server_->port());
        // A self-signed certificate is its own issuer, so the same file serves as the client's
        // root and verification does not depend on the system's certificates.
        client_->set_ca_cert_path(cert_.c_str());
        client_->enable_server_certificate_verification(true);
    }

    // Declared first because cert_ and key_ are initialised from it. It is also destroyed last,
    // after the client and the server.
    TempDir dir_;
    const std::string cert_ = dir_.file("cert.pem");
    const std::string key_ = dir_.file("key.pem");
    std::unique_ptr<server::ScoreServer> server_;
    std::unique_ptr<httplib::SSLClient> client_; // trusts only the test certificate
};

TEST_F(Tls, ServesTheCommandsOverHttps) {
    EXPECT_EQ(server_->endpoint_url(),
              "https://127.0.0.1:" + std::to_string(server_->port()) + "/gamedata/veri.php");
    // %C5%9E is the percent-encoded UTF-8 form of Ş, so the board's "Şule" shows that the name was
    // decoded on the way in.
    const std::string form = "komut=veriekle&skorum=1&isim=%C5%9Eule&kid=4";
    auto added = client_->Post("/gamedata/veri.php", form, "application/x-www-form-urlencoded");
    ASSERT_TRUE(added) << httplib::to_string(added.error());
    EXPECT_EQ(added->status, 200);
    auto board =
        client_->Post("/gamedata/veri.php", "komut=vericekme", "application/x-www-form-urlencoded");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->body, "1. Şule 1;");
}

TEST_F(Tls, RefusesPlainHttp) {
    httplib::Client plain("127.0.0.1", server_->port());
    const auto res =
        plain.Post("/gamedata/veri.php", "komut=vericekme", "application/x-www-form-urlencoded");
    // Either outcome passes: no reply at all, or a reply with a status other than 200.
    EXPECT_TRUE(!res || res->status != 200);
}

} // namespace

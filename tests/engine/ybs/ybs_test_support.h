#pragma once
// Shared bits of the ybs tests: a MuPDF context, documents opened straight
// through MuPDF, and the error texts MuPDF reports.

#include "engine/pages/mu_doc_ref.h"
#include "engine/pages/mupdf_context.h"
#include "tests/engine/ybs/ybs_folder.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace ybs_fixtures {

class YbsTest : public ::testing::Test {
protected:
    void SetUp() override {
        pages::startMuPDF();
        ctx = pages::mupdfContext();
        ASSERT_NE(ctx, nullptr);
    }
    void TearDown() override {
        if (doc)
            fz_drop_document(ctx, doc);
    }

    // Opens through MuPDF's handler choice; null with `error` set on failure.
    fz_document* open(const std::string& path, std::string* error = nullptr) {
        fz_document* d = nullptr;
        char message[2400] = "";
        fz_var(d);
        fz_try(ctx) {
            d = fz_open_document(ctx, path.c_str());
        }
        fz_catch(ctx) {
            d = nullptr;
            std::snprintf(message, sizeof message, "%s", fz_caught_message(ctx));
        }
        if (error)
            *error = message;
        return d;
    }

    // Opens and keeps the document for the test's end.
    fz_document* openKept(const std::string& path) {
        std::string error;
        doc = open(path, &error);
        EXPECT_NE(doc, nullptr) << error;
        return doc;
    }

    // "" when the page loads, else MuPDF's message.
    std::string loadError(fz_document* d, int number) {
        fz_page* page = nullptr;
        char message[2400] = "";
        fz_var(page);
        fz_try(ctx) {
            page = fz_load_page(ctx, d, number);
        }
        fz_always(ctx) {
            fz_drop_page(ctx, page);
        }
        fz_catch(ctx) {
            std::snprintf(message, sizeof message, "%s", fz_caught_message(ctx));
        }
        return message;
    }

    Rendered render(int number = 0, float scale = 1.0f) {
        Rendered r;
        std::string error;
        EXPECT_TRUE(renderPage(ctx, doc, number, scale, r, &error)) << error;
        return r;
    }

    fz_context* ctx = nullptr;
    fz_document* doc = nullptr;
    test_support::TempDir dir;
};

}  // namespace ybs_fixtures

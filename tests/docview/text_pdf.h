/*
 * Builds a PDF in memory, one page per TextPage, and saves it to the given path. All pages share
 * one font object, while resources and a content stream are made for each page. MuPDF reports
 * errors by jumping out of the try block, so cleanup sits in the always block and failure comes
 * back as false.
 */
#pragma once
// PDFs of known words on known pages for the find and command tests, written
// through MuPDF with the standard Helvetica font (WinAnsi text).

#include "docview/layout_model.h"
#include "engine/pages/mupdf_context.h"

#include <mupdf/pdf.h>

#include <string>
#include <vector>

namespace docview_test {

struct TextPage {
    double width = 600, height = 800;
    std::string text;  // WinAnsi bytes; lines split at '\n'
    double fontSize = 12;
};

// False when MuPDF fails.
inline bool writeTextPdf(const std::string& path, const std::vector<TextPage>& pages) {
    fz_context* ctx = pages::mupdfContext();
    pdf_document* doc = nullptr;
    fz_buffer* contents = nullptr;
    int ok = 1;
    // Values changed inside the try block may be lost when MuPDF leaves it by longjmp; fz_var
    // keeps them readable for the cleanup.
    fz_var(doc);
    fz_var(contents);
    fz_var(ok);
    fz_try(ctx) {
        doc = pdf_create_document(ctx);
        pdf_obj* font = pdf_new_dict(ctx, doc, 4);
        pdf_dict_put(ctx, font, PDF_NAME(Type), PDF_NAME(Font));
        pdf_dict_put(ctx, font, PDF_NAME(Subtype), PDF_NAME(Type1));
        pdf_dict_put_name(ctx, font, PDF_NAME(BaseFont), "Helvetica");
        pdf_dict_put(ctx, font, PDF_NAME(Encoding), PDF_NAME(WinAnsiEncoding));
        pdf_obj* fontRef = pdf_add_object_drop(ctx, doc, font);
        for (const TextPage& p : pages) {
            pdf_obj* resources = pdf_new_dict(ctx, doc, 1);
            pdf_obj* fonts = pdf_dict_put_dict(ctx, resources, PDF_NAME(Font), 1);
            pdf_dict_puts(ctx, fonts, "F1", fontRef);
            contents = fz_new_buffer(ctx, 256);
            // The first baseline lies one font size below a 20-point top margin: height 800 and
            // size 12 give 768. TL sets the line step, so T* moves the next line to 756.
            fz_append_printf(ctx, contents, "BT /F1 %g Tf %g TL 20 %g Td\n", p.fontSize, p.fontSize,
                             p.height - 20 - p.fontSize);
            const char* s = p.text.c_str();
            while (*s) {
                const char* end = s;
                while (*end && *end != '\n')
                    ++end;
                fz_append_byte(ctx, contents, '(');
                fz_append_data(ctx, contents, s, static_cast<size_t>(end - s));
                fz_append_string(ctx, contents, ") Tj T*\n");
                // Steps past the line feed or stays on the final NUL; a trailing line feed adds no
                // empty line.
                s = *end ? end + 1 : end;
            }
            fz_append_string(ctx, contents, "ET\n");
            pdf_obj* page = pdf_add_page(ctx, doc, fz_make_rect(0, 0, float(p.width), float(p.height)), 0,
                                         resources, contents);
            // -1 appends, so pages keep the order of the vector.
            pdf_insert_page(ctx, doc, -1, page);
            pdf_drop_obj(ctx, page);
            pdf_drop_obj(ctx, resources);
            fz_drop_buffer(ctx, contents);
            // Cleared after the drop, or the always block would drop the same buffer again.
            contents = nullptr;
        }
        pdf_drop_obj(ctx, fontRef);
        pdf_save_document(ctx, doc, path.c_str(), nullptr);
    }
    fz_always(ctx) {
        fz_drop_buffer(ctx, contents);
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx) ok = 0;
    return ok != 0;
}

}  // namespace docview_test

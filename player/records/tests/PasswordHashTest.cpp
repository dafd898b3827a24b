// Password hashes of the student list: the digests against published and independently computed values, the
// stored form, the hash a student's password gets at the first login, and the bound on a login's work.
#include "player/records/core/PasswordHash.h"
#include "player/records/core/StudentRecords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace records;

std::string Hex(base::ByteSpan b) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (uint8_t c : b) (s += d[c >> 4]) += d[c & 15];
    return s;
}
base::ByteSpan Ascii(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

TEST(PasswordHash, DigestsMatchKnownValues) {
    EXPECT_EQ(Hex(Sha256(Ascii("abc"))), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Hex(Sha256(Ascii("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"))),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    const struct {
        std::string password, salt;
        uint32_t iterations;
        const char* result;
    } cases[] = {
        {"password", "salt", 1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"password", "salt", 2, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {"password", "salt", 4096, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1"},
        {std::string(100, 'k'), "salt", 3, "219c68bb88f1010f4a763b7c8fd58639c2280baf6820814c6d404891fcd85c3d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(Pbkdf2Sha256(Ascii(c.password), Ascii(c.salt), c.iterations)), c.result) << c.password;
}

TEST(PasswordHash, StoredFormMatchesOnlyItsPassword) {
    uint8_t salt[16];
    for (int i = 0; i < 16; ++i) salt[i] = uint8_t(i);
    const std::u16string field = HashPassword(u"P\u00E4sswort", salt);
    EXPECT_EQ(field, u"$pbkdf2-sha256$20000$000102030405060708090a0b0c0d0e0f$"
                     u"7cb4d8d09e2001595352b5d2bd3075fb3af518582dece05bfded5b8c10731ab0");
    EXPECT_TRUE(IsHashedPassword(field));
    EXPECT_TRUE(PasswordMatches(field, u"P\u00E4sswort"));
    // The count of rounds is read from the field (few here, to keep the test quick).
    const std::u16string quick = HashPassword(u"P\u00E4sswort", salt, 3);
    EXPECT_TRUE(PasswordMatches(quick, u"P\u00E4sswort"));
    for (std::u16string_view wrong : {u"P\u00E4sswor", u"p\u00E4sswort", u"", u"Passwort"})
        EXPECT_FALSE(PasswordMatches(quick, wrong));
    // Damaged stored forms match nothing, not even their own text.
    for (std::u16string_view bad : {u"$pbkdf2-sha256$", u"$pbkdf2-sha256$x$00$00", u"$pbkdf2-sha256$0$00$" ,
                                    u"$pbkdf2-sha256$99999999$00$00", u"$pbkdf2-sha256$1$0g$00"})
        EXPECT_FALSE(PasswordMatches(bad, bad)) << std::string(bad.begin(), bad.end());
    // A password a teacher typed into the list matches as text.
    EXPECT_TRUE(PasswordMatches(u"Secret", u"Secret"));
    EXPECT_FALSE(PasswordMatches(u"Secret", u"secret"));
}

// Salts numbered from 1, so that each entry the test hashes has a salt of its own.
SaltSource Counted(int* salts) {
    return [salts](uint8_t* s, size_t n) {
        ++*salts;
        for (size_t i = 0; i < n; ++i) s[i] = uint8_t(*salts * 16 + int(i));
        return true;
    };
}

TEST(PasswordHash, AStudentsPasswordIsHashedAtTheFirstLogin) {
    // Mixed separators and one student already hashed: only the password of the student who logged in
    // changes, every other character stays where it was.
    uint8_t zero[16] = {};
    const std::u16string hashed = HashPassword(u"kept", zero, 2);
    const std::u16string list = u"ann,Secret,A,3,-\r\nmaximilian.long\tpw 2\tB\t1\t-\r\ncid," + hashed + u",A,0,-\r\n";
    int salts = 0;
    const std::optional<std::u16string> rewritten = HashStudentPassword(list, 1, u"maximilian.long", u"pw 2",
                                                                        Counted(&salts), 3);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(salts, 1);
    const size_t at = list.find(u"pw 2");
    EXPECT_EQ(rewritten->substr(0, at), list.substr(0, at));
    EXPECT_EQ(rewritten->substr(rewritten->size() - (list.size() - at - 4)), list.substr(at + 4));
    EXPECT_EQ(rewritten->find(u"pw 2"), std::u16string::npos);
    const std::vector<Student> after = ParseStudents(*rewritten);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_TRUE(IsHashedPassword(after[1].password));
    EXPECT_EQ(after[1].className, u"B");
    EXPECT_EQ(after[0].password, u"Secret");   // hashed when ann logs in
    EXPECT_EQ(FindStudent(after, u"maximilian.long", u"pw 2"), &after[1]);
    EXPECT_EQ(FindStudent(after, u"maximilian.long", u"pw 3"), nullptr);
    EXPECT_EQ(FindStudent(after, u"ann", u"Secret"), &after[0]);
    EXPECT_EQ(FindStudent(after, u"cid", u"kept"), &after[2]);

    // No rewrite when the list no longer holds that student with that password as text, or no salt is had.
    struct Case { size_t index; const char16_t* login; const char16_t* typed; };
    for (const Case& c : {Case{0, u"ann", u"secret"}, Case{1, u"ann", u"Secret"}, Case{2, u"cid", u"kept"},
                          Case{3, u"ann", u"Secret"}, Case{2, u"cid", hashed.c_str()}})
        EXPECT_FALSE(HashStudentPassword(list, c.index, c.login, c.typed, Counted(&salts), 3)) << c.index;
    EXPECT_FALSE(HashStudentPassword(list, 0, u"ann", u"Secret", [](uint8_t*, size_t) { return false; }));
}

TEST(PasswordHash, EntriesOfOneLoginShareTheirSalt) {
    // Two entries of one login (two classes, told apart by the password): the second takes the salt and
    // rounds of the first, and both log in.
    const std::u16string list = u"ann,one,A,3,-,bob,x,A,0,-,ann,two,B,3,-";
    int salts = 0;
    std::optional<std::u16string> text = HashStudentPassword(list, 0, u"ann", u"one", Counted(&salts), 3);
    ASSERT_TRUE(text);
    text = HashStudentPassword(*text, 2, u"ann", u"two", Counted(&salts), 5);
    ASSERT_TRUE(text);
    EXPECT_EQ(salts, 1);
    const std::vector<Student> s = ParseStudents(*text);
    const std::optional<HashedField> first = ReadHashedField(s[0].password), second = ReadHashedField(s[2].password);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->salt, first->salt);
    EXPECT_EQ(second->iterations, 3u);
    EXPECT_EQ(FindStudent(s, u"ann", u"one"), &s[0]);
    EXPECT_EQ(FindStudent(s, u"ann", u"two"), &s[2]);
}

TEST(PasswordHash, ALoginAttemptDerivesOneHash) {
    // One login named 500 times, each entry with a salt of its own and the highest count of rounds read (a
    // hash each would hold the login box for minutes): an attempt derives the first entry's hash only, which
    // here has few rounds; the entries with other salts are not checked.
    uint8_t salt[16] = {};
    std::u16string list = u"ann," + HashPassword(u"first", salt, 3) + u",A,3,-\n";
    for (int i = 1; i < 500; ++i) {
        salt[0] = uint8_t(i);
        salt[1] = uint8_t(i >> 8);
        std::u16string field = HashPassword(u"later", salt, 1);
        field.replace(field.find(u"$1$"), 3, u"$200000$");
        list += u"ann," + field + u",A,3,-\n";
    }
    list += u"ann,plain,A,3,-\n";
    const std::vector<Student> s = ParseStudents(list);
    ASSERT_EQ(s.size(), kMaxStudents);
    EXPECT_EQ(ReadHashedField(s[1].password)->iterations, 200000u);
    EXPECT_EQ(FindStudent(s, u"ann", u"wrong"), nullptr);
    EXPECT_EQ(FindStudent(s, u"ann", u"later"), nullptr);
    EXPECT_EQ(FindStudent(s, u"ann", u"first"), &s[0]);
    // A text entry costs no hash: it is still compared.
    const std::vector<Student> mixed = ParseStudents(u"ann," + HashPassword(u"a", salt, 3) + u",A,3,-,ann,b,B,3,-");
    EXPECT_EQ(FindStudent(mixed, u"ann", u"b"), &mixed[1]);
}

}  // namespace

-- Base schema of the main database (VT480_DB200.db): every table with its
-- first columns and its fixed rows, as an installed file holds them. The
-- start-up upgrade adds what older files lack; this script already has it.
--
-- Kinds: whole numbers INTEGER; Yes/No INTEGER NOT NULL DEFAULT 0 holding
-- -1 for Yes; dates TEXT 'yyyy-MM-dd', times TEXT 'HH:mm:ss', date-times TEXT
-- 'yyyy-MM-dd HH:mm:ss'; texts VARCHAR(n) where the width is known.

-- Program options and operator accounts: one row.
CREATE TABLE [ProgInit] (
    [AdminPassword] INTEGER,
    [User Name 1] VARCHAR(50),
    [Password 1] INTEGER,
    [User Type 1] INTEGER DEFAULT 0,
    [User Name 2] VARCHAR(50),
    [Password 2] INTEGER,
    [User Type 2] INTEGER DEFAULT 0,
    [User Name 3] VARCHAR(50),
    [Password 3] INTEGER,
    [User Type 3] INTEGER DEFAULT 0,
    [User Name 4] VARCHAR(50),
    [Password 4] INTEGER,
    [User Type 4] INTEGER DEFAULT 0,
    [User Name 5] VARCHAR(50),
    [Password 5] INTEGER,
    [User Type 5] INTEGER DEFAULT 0,
    [User Name 6] VARCHAR(50),
    [Password 6] INTEGER,
    [User Type 6] INTEGER DEFAULT 0,
    [User Name 7] VARCHAR(50),
    [Password 7] INTEGER,
    [User Type 7] INTEGER DEFAULT 0,
    [User Name 8] VARCHAR(50),
    [Password 8] INTEGER,
    [User Type 8] INTEGER DEFAULT 0,
    [User Name 9] VARCHAR(50),
    [Password 9] INTEGER,
    [User Type 9] INTEGER DEFAULT 0,
    [User Name 10] VARCHAR(50),
    [Password 10] INTEGER,
    [User Type 10] INTEGER DEFAULT 0,
    [LastBackupDate] TEXT,
    [BackupPeriode] INTEGER DEFAULT 1,
    [BackupDay] INTEGER DEFAULT 15,
    [UpdateAccessFile] INTEGER NOT NULL DEFAULT 0,
    [LiveAPBInvalid] INTEGER NOT NULL DEFAULT 0,
    [LiveDeniedInvalid] INTEGER NOT NULL DEFAULT 0,
    [LiveUnknownInvalid] INTEGER NOT NULL DEFAULT 0,
    -- Raised by every transaction that deletes access records: a report
    -- read in pieces sees a deletion between two of its pieces by it.
    [RecordDeletions] INTEGER NOT NULL DEFAULT 0,
    -- Salted hashes of the administrator's and the accounts' passwords. A
    -- clear value in the password columns above comes from an older file
    -- and is erased at its first log-in.
    [AdminPasswordHash] TEXT,
    [Password Hash 1] TEXT,
    [Password Hash 2] TEXT,
    [Password Hash 3] TEXT,
    [Password Hash 4] TEXT,
    [Password Hash 5] TEXT,
    [Password Hash 6] TEXT,
    [Password Hash 7] TEXT,
    [Password Hash 8] TEXT,
    [Password Hash 9] TEXT,
    [Password Hash 10] TEXT
);

CREATE TABLE [Sirketler] (
    [Sirket No] INTEGER CONSTRAINT Sirketler_PK PRIMARY KEY AUTOINCREMENT,
    [Adi] VARCHAR(50)
);

CREATE TABLE [Departmanlar] (
    [Departman No] INTEGER CONSTRAINT Departmanlar_PK PRIMARY KEY AUTOINCREMENT,
    [Adi] VARCHAR(50)
);

CREATE TABLE [Bloklar] (
    [Blok No] INTEGER CONSTRAINT Bloklar_PK PRIMARY KEY AUTOINCREMENT,
    [Adi] VARCHAR(50)
);

CREATE TABLE [UserTypes] (
    [Kullanici Tipi] INTEGER CONSTRAINT UserTypes_PK PRIMARY KEY,
    [Ad] VARCHAR(50)
);

CREATE TABLE [AccessModes] (
    [Gecis Modu] INTEGER CONSTRAINT AccessModes_PK PRIMARY KEY,
    [Adi] VARCHAR(50)
);

CREATE TABLE [CodeDefinition] (
    [TKod] INTEGER CONSTRAINT CodeDefinition_PK PRIMARY KEY,
    [Operasyon] VARCHAR(50)
);

CREATE TABLE [CodeOperation] (
    [TKod] INTEGER CONSTRAINT CodeOperation_PK PRIMARY KEY,
    [Operasyon] VARCHAR(50)
);

CREATE TABLE [GlobalZones] (
    [Global Bolge No] INTEGER CONSTRAINT GlobalZones_PK PRIMARY KEY,
    [Global Bolge Adi] VARCHAR(50)
);

CREATE TABLE [TimeZoneIDs] (
    [Kayit No] INTEGER CONSTRAINT TimeZoneIDs_PK PRIMARY KEY AUTOINCREMENT,
    [Gecis Sinirlama Tipi] INTEGER CONSTRAINT TimeZoneIDs_U1 UNIQUE,
    [Adi] VARCHAR(50)
);

-- Time groups 1..16; the rows come with the file.
CREATE TABLE [TimeGroups] (
    [Zaman Grup No] INTEGER NOT NULL CONSTRAINT TimeGroups_PK PRIMARY KEY,
    [Zaman Grup Adi] VARCHAR(50),
    [Gecis Sinirlama Tipi] INTEGER DEFAULT 0,
    [Baslangic Tarihi] TEXT,
    [Bitis Tarihi] TEXT,
    [Baslangic Saati] TEXT,
    [Bitis Saati] TEXT,
    [Pazartesi] INTEGER NOT NULL DEFAULT 0,
    [Sali] INTEGER NOT NULL DEFAULT 0,
    [Carsamba] INTEGER NOT NULL DEFAULT 0,
    [Persembe] INTEGER NOT NULL DEFAULT 0,
    [Cuma] INTEGER NOT NULL DEFAULT 0,
    [Cumartesi] INTEGER NOT NULL DEFAULT 0,
    [Pazar] INTEGER NOT NULL DEFAULT 0,
    [Gun1] INTEGER NOT NULL DEFAULT 0,
    [Gun2] INTEGER NOT NULL DEFAULT 0,
    [Gun3] INTEGER NOT NULL DEFAULT 0,
    [Gun4] INTEGER NOT NULL DEFAULT 0,
    [Gun5] INTEGER NOT NULL DEFAULT 0,
    [Gun6] INTEGER NOT NULL DEFAULT 0,
    [Gun7] INTEGER NOT NULL DEFAULT 0,
    [Gun8] INTEGER NOT NULL DEFAULT 0,
    [Gun9] INTEGER NOT NULL DEFAULT 0,
    [Gun10] INTEGER NOT NULL DEFAULT 0,
    [Gun11] INTEGER NOT NULL DEFAULT 0,
    [Gun12] INTEGER NOT NULL DEFAULT 0,
    [Gun13] INTEGER NOT NULL DEFAULT 0,
    [Gun14] INTEGER NOT NULL DEFAULT 0,
    [Gun15] INTEGER NOT NULL DEFAULT 0,
    [Gun16] INTEGER NOT NULL DEFAULT 0,
    [Gun17] INTEGER NOT NULL DEFAULT 0,
    [Gun18] INTEGER NOT NULL DEFAULT 0,
    [Gun19] INTEGER NOT NULL DEFAULT 0,
    [Gun20] INTEGER NOT NULL DEFAULT 0,
    [Gun21] INTEGER NOT NULL DEFAULT 0,
    [Gun22] INTEGER NOT NULL DEFAULT 0,
    [Gun23] INTEGER NOT NULL DEFAULT 0,
    [Gun24] INTEGER NOT NULL DEFAULT 0,
    [Gun25] INTEGER NOT NULL DEFAULT 0,
    [Gun26] INTEGER NOT NULL DEFAULT 0,
    [Gun27] INTEGER NOT NULL DEFAULT 0,
    [Gun28] INTEGER NOT NULL DEFAULT 0,
    [Gun29] INTEGER NOT NULL DEFAULT 0,
    [Gun30] INTEGER NOT NULL DEFAULT 0,
    [Gun31] INTEGER NOT NULL DEFAULT 0,
    [Baslangic Saati 1] TEXT,
    [Baslangic Saati 2] TEXT,
    [Baslangic Saati 3] TEXT,
    [Ek Saat] INTEGER DEFAULT 0,
    [Ilave Saat Kontrolu] INTEGER NOT NULL DEFAULT 0,
    [Ilave Baslangic Saati] TEXT,
    [Ilave Bitis Saati] TEXT,
    [Saat 1] INTEGER DEFAULT 6,
    [Saat 2] INTEGER DEFAULT 8,
    [Saat 3] INTEGER DEFAULT 10,
    [Saat 4] INTEGER DEFAULT 12,
    [Saat 5] INTEGER DEFAULT 14,
    [Saat 6] INTEGER DEFAULT 16,
    [Ek Saat 2] INTEGER DEFAULT 1,
    [Pazartesi Baslangic Saati] TEXT NOT NULL DEFAULT '08:00:00',
    [Pazartesi Bitis Saati] TEXT NOT NULL DEFAULT '18:00:00',
    [Sali Baslangic Saati] TEXT NOT NULL DEFAULT '08:00:00',
    [Sali Bitis Saati] TEXT NOT NULL DEFAULT '18:00:00',
    [Carsamba Baslangic Saati] TEXT NOT NULL DEFAULT '08:00:00',
    [Carsamba Bitis Saati] TEXT NOT NULL DEFAULT '18:00:00',
    [Persembe Baslangic Saati] TEXT NOT NULL DEFAULT '08:00:00',
    [Persembe Bitis Saati] TEXT NOT NULL DEFAULT '18:00:00',
    [Cuma Baslangic Saati] TEXT NOT NULL DEFAULT '08:00:00',
    [Cuma Bitis Saati] TEXT NOT NULL DEFAULT '18:00:00',
    [Cumartesi Baslangic Saati] TEXT NOT NULL DEFAULT '08:00:00',
    [Cumartesi Bitis Saati] TEXT NOT NULL DEFAULT '18:00:00',
    [Pazar Baslangic Saati] TEXT NOT NULL DEFAULT '08:00:00',
    [Pazar Bitis Saati] TEXT NOT NULL DEFAULT '18:00:00'
);

CREATE TABLE [GroupsMaster] (
    [Grup No] INTEGER NOT NULL CONSTRAINT GroupsMaster_PK PRIMARY KEY,
    [Grup Adi] VARCHAR(50),
    [Grup Gecis Sayisi] INTEGER DEFAULT 0,
    [Grup Gecis Sayisi Global Bolge No] INTEGER DEFAULT 1,
    [Grup Icerdeki Kisi Sayisi] INTEGER DEFAULT 0,
    [Grup Icerdeki Kisi Sayisi Global Bolge No] INTEGER DEFAULT 1,
    [Gunluk Onay Gerekli] INTEGER NOT NULL DEFAULT 0,
    [Mukerrer Engelleme Gecersiz] INTEGER NOT NULL DEFAULT 0,
    [Lokal Kapasite Gecersiz] INTEGER NOT NULL DEFAULT 0,
    [Gece Icerdeki Kisi Sayisini Sil] INTEGER NOT NULL DEFAULT 0,
    [Antipassback Gecersiz] INTEGER NOT NULL DEFAULT 0,
    [Gunluk Aylik] INTEGER DEFAULT 0
);

-- Door rights of a group per panel; doors 5..8 carry only their time group.
CREATE TABLE [GroupsDetail] (
    [Kayit No] INTEGER CONSTRAINT GroupsDetail_PK PRIMARY KEY AUTOINCREMENT,
    [Grup No] INTEGER,
    [Grup Adi] VARCHAR(50),
    [Panel No] INTEGER,
    [Seri No] INTEGER DEFAULT 0,
    [Kapi1] INTEGER NOT NULL DEFAULT 0,
    [Kapi2] INTEGER NOT NULL DEFAULT 0,
    [Kapi3] INTEGER NOT NULL DEFAULT 0,
    [Kapi4] INTEGER NOT NULL DEFAULT 0,
    [Kapi1 Global Bolge No] INTEGER DEFAULT 1,
    [Kapi2 Global Bolge No] INTEGER DEFAULT 1,
    [Kapi3 Global Bolge No] INTEGER DEFAULT 1,
    [Kapi4 Global Bolge No] INTEGER DEFAULT 1,
    [Kapi1 Zaman Grup No] INTEGER DEFAULT 1,
    [Kapi2 Zaman Grup No] INTEGER DEFAULT 1,
    [Kapi3 Zaman Grup No] INTEGER DEFAULT 1,
    [Kapi4 Zaman Grup No] INTEGER DEFAULT 1,
    [Kapi5 Zaman Grup No] INTEGER DEFAULT 0,
    [Kapi6 Zaman Grup No] INTEGER DEFAULT 0,
    [Kapi7 Zaman Grup No] INTEGER DEFAULT 0,
    [Kapi8 Zaman Grup No] INTEGER DEFAULT 0,
    [Gecis Sayisi] INTEGER DEFAULT 0
);

-- Group calendars 1..8; the rows come with the file.
CREATE TABLE [TimeZoneCalendar] (
    [Grup Takvimi No] INTEGER NOT NULL CONSTRAINT TimeZoneCalendar_PK PRIMARY KEY,
    [Grup Takvimi Adi] VARCHAR(50),
    [Grup Takvimi Tipi] VARCHAR(50) DEFAULT 'İki Tarih Arası',
    [Grup No 1] INTEGER DEFAULT 0,
    [Grup No 2] INTEGER DEFAULT 0,
    [Grup No 3] INTEGER DEFAULT 0,
    [Tarih 1] TEXT,
    [Saat 1] TEXT,
    [Tarih 2] TEXT,
    [Saat 2] TEXT
);

-- Card holders and visitor cards.
CREATE TABLE [Users] (
    [Kayit No] INTEGER CONSTRAINT Users_PK PRIMARY KEY AUTOINCREMENT,
    [ID] INTEGER CONSTRAINT Users_U1 UNIQUE,
    [Kart ID] INTEGER DEFAULT 0,
    [Adi] VARCHAR(50),
    [Soyadi] VARCHAR(50),
    [Kullanici Tipi] INTEGER DEFAULT 0,
    [Sifre] VARCHAR(4),
    [Gecis Modu] INTEGER DEFAULT 1,
    [Grup No] INTEGER DEFAULT 1,
    [Sirket No] INTEGER DEFAULT 0,
    [Departman No] INTEGER DEFAULT 0,
    [Blok No] INTEGER DEFAULT 0,
    [Daire] INTEGER DEFAULT 0,
    [Resim] VARCHAR(50),
    [Plaka] VARCHAR(50),
    [TCKimlik] VARCHAR(50),
    [Adres] VARCHAR(255),
    [Grup Takvimi Aktif] INTEGER NOT NULL DEFAULT 0,
    [Grup Takvimi No] INTEGER DEFAULT 0,
    [Gecici Grup Aktif] INTEGER NOT NULL DEFAULT 0,
    [Gecici Grup No] INTEGER DEFAULT 0,
    [Gecici Grup Tarih] TEXT,
    [Gecici Grup Saat] TEXT,
    [Gunluk Gecis Onayi] INTEGER NOT NULL DEFAULT 0,
    [Tmp] TEXT
);

-- One row per visit.
CREATE TABLE [Visitors] (
    [Kayit No] INTEGER CONSTRAINT Visitors_PK PRIMARY KEY AUTOINCREMENT,
    [User ID] INTEGER,
    [Kart ID] INTEGER,
    [Adi] VARCHAR(50),
    [Soyadi] VARCHAR(50),
    [TCKimlik] VARCHAR(50),
    [Plaka] VARCHAR(25),
    [Tarih] TEXT,
    [Saat] TEXT,
    [Ziyaret Sebebi] VARCHAR(255),
    [Grup No] INTEGER,
    [Resim] VARCHAR(50),
    [ID] INTEGER
);

-- Access records, in the order of arrival.
CREATE TABLE [AccessDatas] (
    [Kayit No] INTEGER CONSTRAINT AccessDatas_PK PRIMARY KEY AUTOINCREMENT,
    [Panel ID] INTEGER,
    [Kapi ID] INTEGER,
    [ID] INTEGER,
    [Kart ID] INTEGER,
    [Tarih] TEXT,
    [Gecis Tipi] INTEGER,
    [Kod] INTEGER,
    [Kullanici Tipi] INTEGER DEFAULT 0,
    [Visitor No] INTEGER DEFAULT 0,
    [Lokal Bolge No] INTEGER DEFAULT 1,
    [Global Bolge No] INTEGER DEFAULT 1,
    [Canli Resim] VARCHAR(50)
);

-- Anti-passback state per card holder; no operation of the program reads or
-- writes it, the table only completes the installed layout.
CREATE TABLE [UsersAPB] (
    [Kayit No] INTEGER CONSTRAINT UsersAPB_PK PRIMARY KEY AUTOINCREMENT,
    [ID] INTEGER,
    [Panel ID] INTEGER,
    [Kapi ID] INTEGER,
    [Gecis Tipi] INTEGER,
    [Tarih] TEXT
);

-- One row per panel slot 1..64 (Sira No).
CREATE TABLE [PanelSettings] (
    [Sira No] INTEGER NOT NULL CONSTRAINT PanelSettings_PK PRIMARY KEY,
    [Panel ID] INTEGER DEFAULT 0,
    [Panel GW1] INTEGER DEFAULT 0,
    [Panel GW2] INTEGER DEFAULT 0,
    [Panel GW3] INTEGER DEFAULT 0,
    [Panel GW4] INTEGER DEFAULT 0,
    [Panel IP1] INTEGER DEFAULT 0,
    [Panel IP2] INTEGER DEFAULT 0,
    [Panel IP3] INTEGER DEFAULT 0,
    [Panel IP4] INTEGER DEFAULT 0,
    [Panel TCP Port] INTEGER DEFAULT 0,
    [Panel Remote TCP Port] INTEGER DEFAULT 0,
    [Panel Subnet1] INTEGER DEFAULT 0,
    [Panel Subnet2] INTEGER DEFAULT 0,
    [Panel Subnet3] INTEGER DEFAULT 0,
    [Panel Subnet4] INTEGER DEFAULT 0,
    [Panel Remote IP1] INTEGER DEFAULT 0,
    [Panel Remote IP2] INTEGER DEFAULT 0,
    [Panel Remote IP3] INTEGER DEFAULT 0,
    [Panel Remote IP4] INTEGER DEFAULT 0,
    [Buton Aktif] INTEGER NOT NULL DEFAULT 0,
    [Button Loop] INTEGER DEFAULT 0,
    [Loop Trigger Time] INTEGER DEFAULT 1,
    [Status Data Update] INTEGER DEFAULT 1,
    [Status Data Update Type] INTEGER DEFAULT 0,
    [Status Data Update Time] INTEGER DEFAULT 0,
    [Panel Model] INTEGER DEFAULT 0,
    [Panel Adi] VARCHAR(16) DEFAULT '',
    [Panel Same Tag Block] INTEGER DEFAULT 0,
    [Panel Same Tag Block Type] INTEGER DEFAULT 0,
    [Panel Same Tag Block MinSec] INTEGER DEFAULT 0,
    [Kontrol Modu] INTEGER DEFAULT 0,
    [Kart Sayisi] INTEGER DEFAULT 0,
    [Kapi1 Aktif] INTEGER NOT NULL DEFAULT 0,
    [Kapi2 Aktif] INTEGER NOT NULL DEFAULT 0,
    [Kapi3 Aktif] INTEGER NOT NULL DEFAULT 0,
    [Kapi4 Aktif] INTEGER NOT NULL DEFAULT 0,
    [Kapi1 Adi] VARCHAR(16) DEFAULT 'Kapi 1',
    [Kapi2 Adi] VARCHAR(16) DEFAULT 'Kapi 2',
    [Kapi3 Adi] VARCHAR(16) DEFAULT 'Kapi 3',
    [Kapi4 Adi] VARCHAR(16) DEFAULT 'Kapi 4',
    [Kapi1 Modeli] INTEGER DEFAULT 0,
    [Kapi2 Modeli] INTEGER DEFAULT 0,
    [Kapi3 Modeli] INTEGER DEFAULT 0,
    [Kapi4 Modeli] INTEGER DEFAULT 0,
    [Kapi1 Kapi Tipi] INTEGER DEFAULT 1,
    [Kapi2 Kapi Tipi] INTEGER DEFAULT 1,
    [Kapi3 Kapi Tipi] INTEGER DEFAULT 1,
    [Kapi4 Kapi Tipi] INTEGER DEFAULT 1,
    [Kapi1 Role] INTEGER DEFAULT 1,
    [Kapi2 Role] INTEGER DEFAULT 1,
    [Kapi3 Role] INTEGER DEFAULT 1,
    [Kapi4 Role] INTEGER DEFAULT 1,
    [Kapi1 Calisma Modu] INTEGER DEFAULT 1,
    [Kapi2 Calisma Modu] INTEGER DEFAULT 1,
    [Kapi3 Calisma Modu] INTEGER DEFAULT 1,
    [Kapi4 Calisma Modu] INTEGER DEFAULT 1,
    [Kapi1 Gecis Modu] INTEGER DEFAULT 1,
    [Kapi2 Gecis Modu] INTEGER DEFAULT 1,
    [Kapi3 Gecis Modu] INTEGER DEFAULT 1,
    [Kapi4 Gecis Modu] INTEGER DEFAULT 1,
    [Kapi1 Role Secimi] INTEGER DEFAULT 0,
    [Kapi2 Role Secimi] INTEGER DEFAULT 0,
    [Kapi3 Role Secimi] INTEGER DEFAULT 0,
    [Kapi4 Role Secimi] INTEGER DEFAULT 0,
    [Kapi1 Role No] INTEGER DEFAULT 0,
    [Kapi2 Role No] INTEGER DEFAULT 0,
    [Kapi3 Role No] INTEGER DEFAULT 0,
    [Kapi4 Role No] INTEGER DEFAULT 0,
    [Kapi1 Button Loop] INTEGER DEFAULT 1,
    [Kapi2 Button Loop] INTEGER DEFAULT 1,
    [Kapi3 Button Loop] INTEGER DEFAULT 1,
    [Kapi4 Button Loop] INTEGER DEFAULT 1,
    [Kapi5 Button Loop] INTEGER DEFAULT 1,
    [Kapi6 Button Loop] INTEGER DEFAULT 1,
    [Kapi7 Button Loop] INTEGER DEFAULT 1,
    [Kapi8 Button Loop] INTEGER DEFAULT 1,
    [Kapi1 Lokal Bolge] INTEGER DEFAULT 1,
    [Kapi2 Lokal Bolge] INTEGER DEFAULT 1,
    [Kapi3 Lokal Bolge] INTEGER DEFAULT 1,
    [Kapi4 Lokal Bolge] INTEGER DEFAULT 1,
    [Kapi5 Lokal Bolge] INTEGER DEFAULT 1,
    [Kapi6 Lokal Bolge] INTEGER DEFAULT 1,
    [Kapi7 Lokal Bolge] INTEGER DEFAULT 1,
    [Kapi8 Lokal Bolge] INTEGER DEFAULT 1,
    [Panel Global Bolge1] INTEGER DEFAULT 1,
    [Panel Global Bolge2] INTEGER DEFAULT 1,
    [Global Access Count Control] INTEGER DEFAULT 0,
    [Global MaxIn Count Control] INTEGER DEFAULT 0,
    [Global Capacity Control] INTEGER DEFAULT 0,
    [Panel Local Capacity1] INTEGER DEFAULT 0,
    [Panel Local Capacity2] INTEGER DEFAULT 0,
    [Panel Local Capacity Clear1] INTEGER DEFAULT 0,
    [Panel Local Capacity Clear2] INTEGER DEFAULT 0,
    [Panel Local Capacity Value1] INTEGER DEFAULT 1000,
    [Panel Local Capacity Value2] INTEGER DEFAULT 1000,
    [Lokal APB] INTEGER DEFAULT 0,
    [Lokal APB2] INTEGER DEFAULT 0,
    [Panel M1 Role] INTEGER DEFAULT 1,
    [Panel M2 Role] INTEGER DEFAULT 1,
    [Panel M3 Role] INTEGER DEFAULT 1,
    [Panel M4 Role] INTEGER DEFAULT 1,
    [SingleUart] INTEGER DEFAULT 0,
    [Seri No] INTEGER DEFAULT 0,
    [Global APB] INTEGER DEFAULT 0,
    [Gecici Grup Aktif] INTEGER DEFAULT 0,
    [Yangin Aktif] INTEGER DEFAULT 0,
    [Yangin Yayin Aktif] INTEGER DEFAULT 0,
    [Global APB Grup] INTEGER DEFAULT 0,
    [Gece Kapasiteyi Sil] INTEGER DEFAULT 0
);

-- Weekly programmed-relay schedule: 7 x 16 rows per panel number.
CREATE TABLE [ProgRelay2] (
    [Kayit No] INTEGER CONSTRAINT ProgRelay2_PK PRIMARY KEY AUTOINCREMENT,
    [Panel No] INTEGER,
    [Haftanin Gunu] INTEGER,
    [Zaman Dilimi] INTEGER,
    [Aktif] INTEGER NOT NULL DEFAULT 0,
    [Saat 1] TEXT DEFAULT '00:00:00',
    [Saat 2] TEXT DEFAULT '00:00:00',
    [Cihaz 1] INTEGER NOT NULL DEFAULT 0,
    [Cihaz 2] INTEGER NOT NULL DEFAULT 0,
    [Cihaz 3] INTEGER NOT NULL DEFAULT 0,
    [Cihaz 4] INTEGER NOT NULL DEFAULT 0,
    [Cihaz 5] INTEGER NOT NULL DEFAULT 0,
    [Cihaz 6] INTEGER NOT NULL DEFAULT 0,
    [Cihaz 7] INTEGER NOT NULL DEFAULT 0,
    [Cihaz 8] INTEGER NOT NULL DEFAULT 0,
    [Role 1] INTEGER NOT NULL DEFAULT 0,
    [Role 2] INTEGER NOT NULL DEFAULT 0,
    [Role 3] INTEGER NOT NULL DEFAULT 0,
    [Role 4] INTEGER NOT NULL DEFAULT 0,
    [Role 5] INTEGER NOT NULL DEFAULT 0,
    [Role 6] INTEGER NOT NULL DEFAULT 0,
    [Role 7] INTEGER NOT NULL DEFAULT 0,
    [Role 8] INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE CameraTypes ([Kayit No] INTEGER CONSTRAINT CameraTypes_PK PRIMARY KEY AUTOINCREMENT, [Kamera Tipi] INTEGER NOT NULL CONSTRAINT CameraTypes_U1 UNIQUE, [Adi] VARCHAR(50), [Marka] VARCHAR(50), [Model] VARCHAR(50));

CREATE TABLE Cameras ([Kayit No] INTEGER CONSTRAINT Cameras_PK PRIMARY KEY AUTOINCREMENT, [Kamera No] INTEGER NOT NULL CONSTRAINT Cameras_U1 UNIQUE, [Kamera Adi] VARCHAR(50), [Kamera Tipi] INTEGER DEFAULT 1, [IP Adres] VARCHAR(50), [TCP Port] INTEGER, [UDP Port] INTEGER, [Kamera Admin] VARCHAR(50), [Kamera Password] VARCHAR(50), [Aciklama] VARCHAR(50), [Geciste Resim Kayit] INTEGER DEFAULT 0, [Geciste Video Kayit] INTEGER DEFAULT 0, [Antipassback Resim Kayit] INTEGER DEFAULT 0, [Antipassback Video Kayit] INTEGER DEFAULT 0, [Engellenen Resim Kayit] INTEGER DEFAULT 0, [Engellenen Video Kayit] INTEGER DEFAULT 0, [Tanimsiz Resim Kayit] INTEGER DEFAULT 0, [Tanimsiz Video Kayit] INTEGER DEFAULT 0, [Panel ID] INTEGER DEFAULT 1, [Kapi ID] INTEGER DEFAULT 1);

CREATE TABLE RawGroups ([Kayit No] INTEGER CONSTRAINT RawGroups_PK PRIMARY KEY AUTOINCREMENT, [Grup No] INTEGER NOT NULL CONSTRAINT RawGroups_U1 UNIQUE, [Grup Adi] VARCHAR(50));

CREATE TABLE RawUsers ([Kayit No] INTEGER CONSTRAINT RawUsers_PK PRIMARY KEY AUTOINCREMENT, [ID] INTEGER NOT NULL CONSTRAINT RawUsers_U1 UNIQUE, [Kart ID] INTEGER NOT NULL CONSTRAINT RawUsers_U2 UNIQUE, [Adi] VARCHAR(50), [Soyadi] VARCHAR(50), [Grup No] INTEGER, [Plaka] VARCHAR(50), [Sirket No] INTEGER, [Departman No] INTEGER);

-- Indexes of the lookups the windows and the record store make.
CREATE INDEX AccessDatas_Tarih ON AccessDatas ([Tarih]);
CREATE INDEX AccessDatas_KartTarih ON AccessDatas ([Kart ID], [Tarih]);
-- Panel first, then time: a panel's newest records come straight off the
-- index; the door rides along for the report filters.
CREATE INDEX AccessDatas_PanelTarihKapi ON AccessDatas ([Panel ID], [Tarih], [Kapi ID]);
CREATE INDEX AccessDatas_Duplicate ON AccessDatas ([ID], [Panel ID], [Tarih]);
-- Result code first, then time: the monitoring lists take each code's newest
-- records (of every panel, or of each watched panel) straight off these.
CREATE INDEX AccessDatas_KodTarih ON AccessDatas ([Kod], [Tarih]);
CREATE INDEX AccessDatas_KodPanelTarih ON AccessDatas ([Kod], [Panel ID], [Tarih]);
-- The visitor cards' records by time: the visitor report walks only these,
-- newest first, instead of every granted record of the card holders.
CREATE INDEX AccessDatas_VisitorTarih ON AccessDatas ([Tarih]) WHERE [Kullanici Tipi] = 1;
-- Zone, person kind and result first: each holder's latest approved passage
-- in a zone comes off the first without touching the table; the second
-- gives that moment's records of the holder.
CREATE INDEX AccessDatas_BolgeTipKod ON AccessDatas ([Global Bolge No], [Kullanici Tipi], [Kod], [ID], [Tarih]);
CREATE INDEX AccessDatas_IDTarih ON AccessDatas ([ID], [Tarih], [Gecis Tipi], [Kart ID]);
CREATE INDEX Users_KartID ON Users ([Kart ID]);
CREATE INDEX Visitors_KartTarih ON Visitors ([Kart ID], [Tarih]);
CREATE INDEX GroupsDetail_GrupPanel ON GroupsDetail ([Grup No], [Panel No]);
CREATE INDEX PanelSettings_PanelID ON PanelSettings ([Panel ID]);
CREATE UNIQUE INDEX ProgRelay2_Slot ON ProgRelay2 ([Panel No], [Haftanin Gunu], [Zaman Dilimi]);

-- Fixed rows.
INSERT INTO ProgInit DEFAULT VALUES;
INSERT INTO UserTypes ([Kullanici Tipi], [Ad]) VALUES (0, 'Personel'), (1, 'Ziyaretçi');
INSERT INTO AccessModes ([Gecis Modu], [Adi]) VALUES (0, 'Kart ve Şifre'), (1, 'Sadece Kart'), (2, 'Sadece Şifre');
INSERT INTO CodeDefinition ([TKod], [Operasyon]) VALUES
    (0, 'Engellenen İstek'),
    (1, 'Onaylanan Geçiş'),
    (2, 'Antipassback İhlali'),
    (4, 'Tanımsız Kart'),
    (5, 'Operatör Tetikleme'),
    (6, 'Operatör Açma'),
    (7, 'Operatör Kapama'),
    (8, 'Buton Tetikleme'),
    (9, 'Programlı Açma'),
    (10, 'Programlı Kapama');
INSERT INTO CodeOperation ([TKod], [Operasyon]) VALUES
    (5, 'Operatör Tetikleme'),
    (6, 'Operatör Açma'),
    (7, 'Operatör Kapama'),
    (8, 'Buton Tetikleme'),
    (9, 'Programlı Açma'),
    (10, 'Programlı Kapama');
INSERT INTO TimeZoneIDs ([Gecis Sinirlama Tipi], [Adi]) VALUES
    (0, 'Zaman Sınırlaması Yok'),
    (1, 'İki Tarih Arası (1)'),
    (2, 'İki Tarih Arası (2)'),
    (3, 'İki Saat Arası (1)'),
    (4, 'İki Saat Arası (2)'),
    (5, 'Haftalık Plan'),
    (6, 'Aylık Plan'),
    (7, 'Zaman Sınırlaması Yok (7)'),
    (8, 'Çoklu Saat Modu (1)'),
    (9, 'Çoklu Saat Modu (2)'),
    (10, 'Çoklu Saat Geçiş - Yemekhane'),
    (11, 'Altılı Saat Geçiş'),
    (12, 'Altılı Saat Yasak'),
    (13, 'Haftalık Plan + Her Gün Ayrı Saat Sınırı');
INSERT INTO CameraTypes ([Kamera Tipi], [Adi], [Marka], [Model]) VALUES
    (1, 'Zavio-BiGES / Compact IP Cameras', 'Zavio', 'F32-F31 Series'),
    (2, 'Haikon / IR Bullet 1.3M', 'Haikon', 'IR Bullet 1.3M');
WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 64)
INSERT INTO GlobalZones ([Global Bolge No], [Global Bolge Adi]) SELECT k, 'Global Bölge ' || k FROM n;
WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 16)
INSERT INTO TimeGroups ([Zaman Grup No], [Zaman Grup Adi], [Gecis Sinirlama Tipi]) SELECT k, 'Zaman Grubu ' || k, 0 FROM n;
WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 8)
INSERT INTO TimeZoneCalendar ([Grup Takvimi No], [Grup Takvimi Adi]) SELECT k, 'Grup Takvimi ' || k FROM n;
-- Slots 1..64 hold the row a rebuild after a panel search writes for a slot
-- without a panel.
WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 64)
INSERT INTO PanelSettings ([Sira No], [Seri No], [Panel ID], [Kontrol Modu], [Kart Sayisi], [Panel M1 Role], [Panel M2 Role], [Panel GW1], [Panel GW2], [Panel GW3], [Panel GW4], [Panel IP1], [Panel IP2], [Panel IP3], [Panel IP4], [Panel TCP Port], [Panel Subnet1], [Panel Subnet2], [Panel Subnet3], [Panel Subnet4], [Panel Adi], [Lokal APB], [Global APB], [Global APB Grup], [Global Access Count Control], [Global MaxIn Count Control], [Global Capacity Control], [Panel Local Capacity1], [Panel Local Capacity Value1], [Panel Local Capacity Clear1], [Panel Local Capacity2], [Panel Local Capacity Value2], [Panel Local Capacity Clear2], [Buton Aktif], [Button Loop], [Loop Trigger Time], [Kapi1 Aktif], [Kapi1 Role], [Kapi1 Calisma Modu], [Kapi1 Kapi Tipi], [Kapi1 Gecis Modu], [Kapi1 Modeli], [Kapi1 Role No], [Kapi2 Aktif], [Kapi2 Role], [Kapi2 Calisma Modu], [Kapi2 Kapi Tipi], [Kapi2 Gecis Modu], [Kapi2 Modeli], [Kapi2 Role No], [Kapi3 Aktif], [Kapi3 Role], [Kapi3 Calisma Modu], [Kapi3 Kapi Tipi], [Kapi3 Gecis Modu], [Kapi3 Modeli], [Kapi3 Role No], [Kapi4 Aktif], [Kapi4 Role], [Kapi4 Calisma Modu], [Kapi4 Kapi Tipi], [Kapi4 Gecis Modu], [Kapi4 Modeli], [Kapi4 Role No])
    SELECT k, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', 0, 0, 0, 0, 0, 0, 0, 1000, 0, 0, 1000, 0, 0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0 FROM n;
-- 7 weekdays x 16 time slots for every panel number 1..64, all inactive.
WITH RECURSIVE p(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM p WHERE k < 64),
     d(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM d WHERE k < 7),
     s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < 16)
INSERT INTO ProgRelay2 ([Panel No], [Haftanin Gunu], [Zaman Dilimi])
    SELECT p.k, d.k, s.k FROM p, d, s ORDER BY p.k, d.k, s.k;

; English voice of the game: the HTS female voice, spoken a little slower than its default so a
; small child can follow every word.
(voice_cmu_us_slt_arctic_hts)
(set! hts_engine_params (append hts_engine_params (list '("-r" 0.93))))
